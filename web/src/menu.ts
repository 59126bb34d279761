// The menu bar: its items in a row with one stop in the tab order (WAI-ARIA's "menubar": Left
// and Right move between the items, Home and End to the first and the last, Enter or Space
// chooses one, Escape goes back to the window's control that had the focus). A click on an item
// takes no focus, so that a field keeps its focus and its text uncorrected, as with the
// window's menu. Access keys are given by the window's rule: going through the items in order,
// each gets the first character of its caption that is a Latin letter or a digit and not yet
// taken by an earlier item (so "about" gets A and the two Russian items none); the browser maps
// them to its own modifier (Alt with the letter in Chromium on Linux and Windows).

export class MenuBar {
    private readonly items: HTMLElement[];
    // Where the focus goes back to when a command or Escape leaves the menu.
    private readonly back: () => HTMLElement;

    constructor(bar: HTMLElement, back: () => HTMLElement) {
        this.items = [...bar.querySelectorAll<HTMLElement>('[role="menuitem"]')];
        this.back = back;
        giveAccessKeys(this.items);
        this.items.forEach((item, index) => {
            item.addEventListener("pointerdown", (event) => event.preventDefault());
            item.addEventListener("keydown", (event) => this.key(event, index));
        });
    }

    // Binds an item to its command. The command runs on a click, Enter, Space or the access
    // key, and is given the window's control to give the focus back to; when it has ended, the
    // focus is back there.
    bind(item: HTMLElement, command: (back: HTMLElement) => Promise<void> | void): void {
        item.addEventListener("click", (event) => {
            // A link (the readme) follows itself, in a tab of its own.
            if (!(item instanceof HTMLAnchorElement)) event.preventDefault();
            const back = this.back();
            void Promise.resolve(command(back)).finally(() => {
                if (document.activeElement === item || document.activeElement === document.body) back.focus();
            });
        });
    }

    private key(event: KeyboardEvent, index: number): void {
        if (event.altKey || event.ctrlKey || event.metaKey) return;
        const count = this.items.length;
        let to: number | null = null;
        switch (event.key) {
            case "ArrowRight":
                to = (index + 1) % count;
                break;
            case "ArrowLeft":
                to = (index - 1 + count) % count;
                break;
            case "Home":
                to = 0;
                break;
            case "End":
                to = count - 1;
                break;
            case " ":
                event.preventDefault();
                this.items[index]!.click();
                return;
            case "Escape":
                event.preventDefault();
                this.back().focus();
                return;
        }
        if (to !== null) {
            event.preventDefault();
            this.items[index]!.tabIndex = -1;
            this.items[to]!.tabIndex = 0;
            this.items[to]!.focus();
        }
    }
}

function giveAccessKeys(items: readonly HTMLElement[]): void {
    const taken = new Set<string>();
    for (const item of items) {
        const caption = item.textContent ?? "";
        const at = [...caption].findIndex((character) => {
            const upper = character.toUpperCase();
            return /^[A-Z0-9]$/.test(upper) && !taken.has(upper);
        });
        if (at < 0) continue;
        const characters = [...caption];
        const key = characters[at]!;
        taken.add(key.toUpperCase());
        item.accessKey = key.toLowerCase();
        // The access key is shown underlined, as in the window's menu bar.
        const mark = document.createElement("u");
        mark.textContent = key;
        item.replaceChildren(characters.slice(0, at).join(""), mark, characters.slice(at + 1).join(""));
    }
}
