// The character list: a select-only combobox (WAI-ARIA's pattern: an element with the role
// "combobox" that shows the selected entry, and a listbox that pops up below it). As in the
// window, a character is applied exactly when the list closes, by any means and also on the
// entry it was on, and a change of the selection while it is closed applies nothing.
//
// Keys while closed: Up, Down, Home, End, Page Up, Page Down and a letter change the selection
// (nothing applied); Alt+Down, Alt+Up, F4 and Space open the list; Enter is left to the window
// (it presses OK). While open: Up, Down, Home, End, Page Up, Page Down and a letter move the
// selection; Enter, Space, Tab, Alt+Up, Alt+Down and F4 close it on that entry, Escape and a
// click elsewhere close it on the entry it opened with. A click on the combobox opens and
// closes it, a click on an entry closes it there.

export class CharacterList {
    readonly combobox: HTMLElement;
    private readonly listbox: HTMLElement;
    private readonly shown: HTMLElement;
    private readonly entries: readonly string[];
    private readonly options: HTMLElement[];
    private selected = 0;
    private openedWith = 0;
    // Told with the selected index each time the list closes.
    onCloseUp: (index: number) => void = () => {};
    // Told with the selected index when the selection changes while the list is closed.
    onClosedChange: (index: number) => void = () => {};
    // Told of Enter while the list is closed: the window's, which presses OK.
    onClosedEnter: (event: KeyboardEvent) => void = () => {};

    constructor(combobox: HTMLElement, listbox: HTMLElement, entries: readonly string[]) {
        this.combobox = combobox;
        this.listbox = listbox;
        this.shown = combobox.firstElementChild as HTMLElement;
        this.entries = entries;
        this.options = entries.map((entry, index) => {
            const option = document.createElement("div");
            option.id = `${listbox.id}-${index}`;
            option.setAttribute("role", "option");
            option.textContent = entry;
            // A press on an entry keeps the focus on the combobox, which owns the keyboard.
            option.addEventListener("pointerdown", (event) => event.preventDefault());
            option.addEventListener("click", () => {
                this.select(index);
                this.close();
            });
            return option;
        });
        listbox.replaceChildren(...this.options);
        this.select(0);

        combobox.addEventListener("keydown", (event) => this.key(event));
        combobox.addEventListener("pointerdown", (event) => {
            if (event.button !== 0) return;
            event.preventDefault();
            combobox.focus();
            if (this.isOpen) this.close();
            else this.open();
        });
        combobox.addEventListener("blur", () => {
            if (this.isOpen) this.close(this.openedWith);
        });
    }

    get index(): number {
        return this.selected;
    }

    get isOpen(): boolean {
        return !this.listbox.hidden;
    }

    private select(index: number): void {
        this.options[this.selected]?.setAttribute("aria-selected", "false");
        this.selected = index;
        this.options[index]!.setAttribute("aria-selected", "true");
        this.shown.textContent = this.entries[index]!;
        if (this.isOpen) {
            this.combobox.setAttribute("aria-activedescendant", this.options[index]!.id);
            this.options[index]!.scrollIntoView({ block: "nearest" });
        }
    }

    private open(): void {
        this.openedWith = this.selected;
        this.listbox.hidden = false;
        this.combobox.setAttribute("aria-expanded", "true");
        this.select(this.selected);
    }

    // Closes the list on the selected entry (or on `index`), then raises the close-up.
    close(index: number = this.selected): void {
        if (!this.isOpen) return;
        this.select(index);
        this.listbox.hidden = true;
        this.combobox.setAttribute("aria-expanded", "false");
        this.combobox.removeAttribute("aria-activedescendant");
        this.onCloseUp(this.selected);
    }

    // The entry a key moves the selection to, or null for a key that moves nothing.
    private target(event: KeyboardEvent): number | null {
        const last = this.entries.length - 1;
        switch (event.key) {
            case "ArrowDown":
                return Math.min(this.selected + 1, last);
            case "ArrowUp":
                return Math.max(this.selected - 1, 0);
            case "Home":
            case "PageUp":
                return 0;
            case "End":
            case "PageDown":
                return last;
        }
        if (event.key.length === 1 && event.key !== " ") {
            // The list's own selection by first letter: the next entry after the selected one
            // that starts with it, round the list.
            const letter = event.key.toLocaleLowerCase();
            for (let step = 1; step <= this.entries.length; step++) {
                const index = (this.selected + step) % this.entries.length;
                if (this.entries[index]!.toLocaleLowerCase().startsWith(letter)) return index;
            }
            return this.selected;
        }
        return null;
    }

    private key(event: KeyboardEvent): void {
        const toggle =
            event.key === "F4" ||
            (event.altKey && (event.key === "ArrowDown" || event.key === "ArrowUp"));
        if (this.isOpen) {
            if (toggle || event.key === "Enter" || event.key === " ") {
                event.preventDefault();
                this.close();
            } else if (event.key === "Escape") {
                event.preventDefault();
                this.close(this.openedWith);
            } else if (event.key === "Tab") {
                this.close();
            } else if (!event.ctrlKey && !event.metaKey && !event.altKey) {
                const index = this.target(event);
                if (index !== null) {
                    event.preventDefault();
                    this.select(index);
                }
            }
            return;
        }
        if (event.key === "Enter") {
            this.onClosedEnter(event);
            return;
        }
        if (toggle || (event.key === " " && !event.ctrlKey && !event.altKey && !event.metaKey)) {
            event.preventDefault();
            this.open();
            return;
        }
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        const index = this.target(event);
        if (index !== null) {
            event.preventDefault();
            if (index !== this.selected) {
                this.select(index);
                this.onClosedChange(index);
            }
        }
    }
}
