// The decimal separator of the browser's language: the first character of the decimal symbol
// that Intl gives for it, or "." when it gives none. The window reads the system's regional
// settings at start and again when they change; the page reads the language at start and again
// on `languagechange`.

export function decimalSeparator(language: string): string {
    try {
        const parts = new Intl.NumberFormat(language).formatToParts(1.5);
        const decimal = parts.find((part) => part.type === "decimal");
        if (decimal !== undefined && decimal.value.length > 0) return decimal.value.charAt(0);
    } catch {
        // A language tag that Intl does not know: as for a lookup that yields nothing.
    }
    return ".";
}

// Calls `changed` with the separator now, and again whenever the browser's language changes.
export function followSeparator(changed: (separator: string) => void): void {
    changed(decimalSeparator(navigator.language));
    window.addEventListener("languagechange", () => changed(decimalSeparator(navigator.language)));
}
