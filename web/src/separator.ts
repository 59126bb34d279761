// The decimal symbol of the browser's language, as Intl gives it for that language ("" when it
// gives none); the program's rule makes the separator of it (rules.decimalSeparatorOf). The
// window reads the system's regional settings at start and again when they change; the page
// reads the language at start and again on `languagechange`.

export function decimalSymbol(language: string): string {
    try {
        const parts = new Intl.NumberFormat(language).formatToParts(1.5);
        return parts.find((part) => part.type === "decimal")?.value ?? "";
    } catch {
        // A language tag that Intl does not know: as for a lookup that yields nothing.
        return "";
    }
}

// Calls `changed` with the symbol now, and again whenever the browser's language changes.
export function followSeparator(changed: (symbol: string) => void): void {
    changed(decimalSymbol(navigator.language));
    window.addEventListener("languagechange", () => changed(decimalSymbol(navigator.language)));
}
