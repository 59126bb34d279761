// A polite live region: what the page changes for the user without moving the focus (the first
// result line after OK, a field corrected on leaving, the fields a character set) is said by a
// screen reader when it has finished what it is saying.

export class Announcer {
    private readonly region: HTMLElement;
    private newAction = true;

    // Every key pressed and every pointer put down starts a new action of the user's. It is
    // watched in the capture phase, before any control handles it.
    constructor(region: HTMLElement) {
        this.region = region;
        const begin = (): void => {
            this.newAction = true;
        };
        document.addEventListener("keydown", begin, { capture: true });
        document.addEventListener("pointerdown", begin, { capture: true });
    }

    // Each message is a new node, so that the same words said twice are heard twice. Messages
    // of one action (a field corrected by the click on OK, then the result's first line) are
    // all added, in order; the next action's replace them. Actions are told apart by the input
    // events themselves, not by a timer, which a browser may run after the next key.
    say(text: string): void {
        if (this.newAction) {
            this.region.replaceChildren();
            this.newAction = false;
        }
        const line = document.createElement("p");
        line.textContent = text;
        this.region.append(line);
    }
}
