// One of the window's three spin fields: a text input with the role of a spin button and two
// arrow buttons. The field's text is its only state; what it reads as, how it steps, what it is
// corrected to and which typed characters it takes are the window's rules (`FieldRules`, from
// the WebAssembly module): this code only binds them to the element's events.
//
// - Typed characters are tested one at a time; a refused one is dropped without a message.
//   Pasted or dropped text is not filtered: only the three-character limit applies to it.
// - Leaving the field toward another control of the window corrects it; losing the focus to
//   the page's background, the menu, a dialog or another window does not.
// - Up and Down step it; so does releasing an arrow with the pointer over it, and holding an
//   arrow steps 400 ms after the press, then every 100 ms while the pointer is over it.
// - Enter does nothing here: OK is not pressed from a field.

export interface FieldRules {
    readonly min: number;
    readonly max: number;
    // The number the text reads as (the minimum when it is not a number).
    read(text: string): number;
    // The text after the field is left: the text itself when it needs no correction.
    corrected(text: string): string;
    // The text after one step up (+1) or down (-1).
    step(text: string, direction: 1 | -1): string;
    // Whether a typed character is taken.
    accepts(character: string): boolean;
}

const FIRST_REPEAT_MS = 400;
const REPEAT_MS = 100;

export class SpinField {
    readonly input: HTMLInputElement;
    readonly name: string;
    private readonly rules: FieldRules;
    private readonly isControl: (element: Element | null) => boolean;
    // Told when leaving changed the text, with the new text.
    onCorrected: (text: string) => void = () => {};
    private readonly empty: string;
    private pointerInText = false;

    // `isControl` tells whether an element is one of the window's controls, toward which
    // leaving the field corrects it; `empty` is what a screen reader hears for an empty field.
    constructor(
        input: HTMLInputElement,
        rules: FieldRules,
        isControl: (element: Element | null) => boolean,
        empty: string,
    ) {
        this.input = input;
        this.empty = empty;
        this.rules = rules;
        this.isControl = isControl;
        this.name = input.labels?.[0]?.textContent ?? "";
        input.setAttribute("aria-valuemin", String(rules.min));
        input.setAttribute("aria-valuemax", String(rules.max));
        this.showValue();

        input.addEventListener("beforeinput", (event) => this.filter(event));
        input.addEventListener("input", () => this.showValue());
        input.addEventListener("keydown", (event) => this.key(event));
        input.addEventListener("pointerdown", () => {
            this.pointerInText = true;
            input.inputMode = "numeric";
        });
        input.addEventListener("focus", () => {
            // Entering selects the whole text, unless a click into the text placed the caret.
            if (!this.pointerInText) input.select();
            this.pointerInText = false;
        });
        input.addEventListener("blur", (event) => {
            this.pointerInText = false;
            input.inputMode = "numeric";
            const to = event.relatedTarget as Element | null;
            if (to !== input && this.isControl(to)) this.correct();
        });
        const arrows = input.parentElement!.querySelectorAll<HTMLElement>(".arrow");
        this.bindArrow(arrows[0]!, 1);
        this.bindArrow(arrows[1]!, -1);
    }

    get text(): string {
        return this.input.value;
    }

    get value(): number {
        return this.rules.read(this.input.value);
    }

    // Puts a text into the field as the window's code does (a preset, a step, a correction).
    setText(text: string): void {
        this.input.value = text;
        this.showValue();
    }

    private showValue(): void {
        const text = this.input.value;
        this.input.setAttribute("aria-valuenow", String(this.rules.read(text)));
        // A screen reader hears the text as shown (+50, $A0), and an empty field as empty.
        this.input.setAttribute("aria-valuetext", text === "" ? this.empty : text);
    }

    private filter(event: InputEvent): void {
        switch (event.inputType) {
            case "insertText":
            case "insertReplacementText": {
                const data = event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
                if ([...data].some((character) => !this.rules.accepts(character))) event.preventDefault();
                break;
            }
            case "insertLineBreak":
            case "insertParagraph":
                event.preventDefault();
                break;
            default:
                // Paste, drop, deletion, undo: not filtered.
                break;
        }
    }

    private key(event: KeyboardEvent): void {
        if (event.altKey || event.ctrlKey || event.metaKey) return;
        if (event.key === "ArrowUp" || event.key === "ArrowDown") {
            event.preventDefault();
            this.step(event.key === "ArrowUp" ? 1 : -1);
        } else if (event.key === "Enter") {
            event.preventDefault();
        }
    }

    private step(direction: 1 | -1): void {
        this.setText(this.rules.step(this.input.value, direction));
    }

    private correct(): void {
        const corrected = this.rules.corrected(this.input.value);
        if (corrected !== this.input.value) {
            this.setText(corrected);
            this.onCorrected(corrected);
        }
    }

    // An arrow steps on release over it and repeats while held: pointer events, so that a mouse,
    // a pen and a finger work alike; the pointer is captured, so that a release off the arrow
    // is seen too (and makes no step).
    private bindArrow(arrow: HTMLElement, direction: 1 | -1): void {
        let pointer: number | null = null;
        let over = false;
        let timer: ReturnType<typeof setTimeout> | undefined;
        const isOver = (event: PointerEvent): boolean => {
            const box = arrow.getBoundingClientRect();
            return (
                event.clientX >= box.left &&
                event.clientX < box.right &&
                event.clientY >= box.top &&
                event.clientY < box.bottom
            );
        };
        const repeat = (delay: number): void => {
            timer = setTimeout(() => {
                if (over) this.step(direction);
                repeat(REPEAT_MS);
            }, delay);
        };
        const end = (): void => {
            clearTimeout(timer);
            pointer = null;
            arrow.classList.remove("pressed");
        };
        arrow.addEventListener("pointerdown", (event) => {
            if (event.button !== 0 || pointer !== null) return;
            // The press takes no focus of its own and selects nothing: it moves the focus into
            // the field (which leaves, and so corrects, the field that had it).
            event.preventDefault();
            // A finger on an arrow wants the number, not the on-screen keyboard: the field takes
            // the focus without it until its text is touched.
            if (event.pointerType === "touch" && document.activeElement !== this.input) this.input.inputMode = "none";
            if (document.activeElement !== this.input) this.input.focus();
            pointer = event.pointerId;
            over = true;
            arrow.setPointerCapture(event.pointerId);
            arrow.classList.add("pressed");
            repeat(FIRST_REPEAT_MS);
        });
        arrow.addEventListener("pointermove", (event) => {
            if (event.pointerId !== pointer) return;
            over = isOver(event);
            arrow.classList.toggle("pressed", over);
        });
        arrow.addEventListener("pointerup", (event) => {
            if (event.pointerId !== pointer) return;
            const release = isOver(event);
            end();
            if (release) this.step(direction);
        });
        arrow.addEventListener("pointercancel", (event) => {
            if (event.pointerId === pointer) end();
        });
        arrow.addEventListener("lostpointercapture", (event) => {
            if (event.pointerId === pointer) end();
        });
        arrow.addEventListener("contextmenu", (event) => event.preventDefault());
    }
}
