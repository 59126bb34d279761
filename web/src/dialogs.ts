// The two boxes of the window as one modal <dialog>: the error box (role "alertdialog", the stop
// sign, the message with the period rule applied by the caller) and the simple message box (no
// icon). Both are titled with the application title, have one OK button that has the focus,
// close with Enter, Esc or OK, and give the focus back to where it was when they opened. While
// one is open the rest of the page takes no input (a modal dialog makes it inert).

export type BoxKind = "error" | "message";

export class Boxes {
    private readonly dialog: HTMLDialogElement;
    private readonly text: HTMLElement;
    private readonly ok: HTMLButtonElement;

    constructor(dialog: HTMLDialogElement) {
        this.dialog = dialog;
        this.text = dialog.querySelector<HTMLElement>("#BoxText")!;
        this.ok = dialog.querySelector<HTMLButtonElement>("#BoxOK")!;
        // Enter closes the box wherever its focus is, as OK is its default button.
        dialog.addEventListener("keydown", (event) => {
            if (event.key === "Enter" && !event.isComposing) {
                event.preventDefault();
                dialog.close();
            }
        });
    }

    get open(): boolean {
        return this.dialog.open;
    }

    // Shows the box and resolves when it has closed and the focus is back on `returnTo` (by
    // default the element that had the focus when the box opened).
    show(kind: BoxKind, message: string, returnTo?: HTMLElement | null): Promise<void> {
        const back = returnTo ?? (document.activeElement as HTMLElement | null);
        this.dialog.setAttribute("role", kind === "error" ? "alertdialog" : "dialog");
        this.dialog.classList.toggle("error", kind === "error");
        this.text.textContent = message;
        return new Promise((resolve) => {
            this.dialog.addEventListener(
                "close",
                () => {
                    back?.focus();
                    resolve();
                },
                { once: true },
            );
            this.dialog.showModal();
            this.ok.focus();
        });
    }
}
