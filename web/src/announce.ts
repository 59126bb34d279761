// A polite live region: what the page changes for the user without moving the focus (the first
// result line after OK, a field corrected on leaving, the fields a character set) is said by a
// screen reader when it has finished what it is saying.

export class Announcer {
    private readonly region: HTMLElement;
    private inTask = false;

    constructor(region: HTMLElement) {
        this.region = region;
    }

    // Each message is a new node, so that the same words said twice are heard twice. Messages
    // of one task (a field corrected by the click on OK, then the result's first line) are all
    // added, in order; the next task's replace them.
    say(text: string): void {
        if (!this.inTask) {
            this.region.replaceChildren();
            this.inTask = true;
            setTimeout(() => {
                this.inTask = false;
            }, 0);
        }
        const line = document.createElement("p");
        line.textContent = text;
        this.region.append(line);
    }
}
