// A polite live region: what the page changes for the user without moving the focus (the first
// result line after OK, a field corrected on leaving, the fields a character set) is said by a
// screen reader when it has finished what it is saying.

export class Announcer {
    private readonly region: HTMLElement;

    constructor(region: HTMLElement) {
        this.region = region;
    }

    // Each message is a new node, so that the same words said twice are heard twice.
    say(text: string): void {
        const line = document.createElement("p");
        line.textContent = text;
        this.region.replaceChildren(line);
    }
}
