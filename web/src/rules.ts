// The rules of the program for the page: the calculation and its lines, the report's bytes, the
// time-stamped name, the spin fields' reading, correction, stepping and accepted characters,
// the characters' presets, the decimal separator, the error box's text and the window's texts.
// None of them is written here: they are the desktop program's own C++ (calc/, codepage/,
// windowrules/, report/TimeStampName), compiled to one WebAssembly module (web/wasm), and this
// file is the only code of the page that touches that module. It turns the module's plain C
// functions into typed ones: texts go in and out through the module's exchange buffers.
//
// The module is loaded once, when this file is first imported; `ready` settles when it can be
// used. Every other export may be used only after that (the values below are empty before).
//
// The module's JavaScript (rescuers_rules.js, the WebAssembly inside it in base64, so that the
// page works from its folder too) is imported as "rescuers-rules-wasm", a name that the page's
// bundling points at the module built by scripts/web.sh (build/web/web/wasm/rescuers_rules.js).

import createRescuersRules from "rescuers-rules-wasm";

/** One spin field's fixed settings: its range, its value at start, its step and its length. */
export interface FieldSettings {
    /** `MinValue`: the lowest value; also what a text that is not a number reads as. */
    readonly min: number;
    /** `MaxValue`: the highest value. */
    readonly max: number;
    /** The value the field shows at start. */
    readonly value: number;
    /** `MaxLength`: the most characters the text may hold, typed or pasted. */
    readonly maxLength: number;
    /** `Increment`: what one step adds or takes away. */
    readonly increment: number;
}

/** What applying a character (when the list closes on it) does: the two fields it sets and the
 * height the calculation divides by. */
export interface Preset {
    /** The list entry's text. */
    readonly listText: string;
    /** Goes into SpinEdit1 (human height, cm). */
    readonly humanHeightCm: number;
    /** Goes into SpinEdit2 (human mass, kg). */
    readonly humanMassKg: number;
    /** `RescuerHeightCm` afterwards: the character's height in centimetres, exactly as the
     * desktop program holds it (6.985 for "Chip"). */
    readonly rescuerHeightCm: number;
}

/** The four stored results of a calculation, each a double (0 where it stopped before). */
export interface ScalingResults {
    readonly sizeRatio: number;
    readonly rescuerMassG: number;
    readonly rescuerLoadG: number;
    readonly massToLoadPercent: number;
}

/** What pressing OK does to the result box and what it reports. */
export interface Calculation {
    /** The result box's new lines, for display (six; five when the sixth number fails), or null
     * when the calculation failed before the box was cleared: the box keeps its text. */
    readonly lines: readonly string[] | null;
    /** The report's bytes for those lines: code page 1251, CR LF after each line, byte for byte
     * what the desktop program saves; null with `lines`. */
    readonly report: Uint8Array | null;
    /** The error's message (without the error box's period: see errorBoxText), or null. */
    readonly error: string | null;
    /** The four stored results. */
    readonly results: ScalingResults;
}

/** The window's own texts by their keys (the keys of tests/data/texts.txt). */
export interface Texts {
    readonly Caption: string;
    readonly Label1: string;
    readonly Label2: string;
    readonly Label3: string;
    readonly Memo1Name: string;
    readonly BitBtn1Caption: string;
    readonly BitBtn1Description: string;
    readonly ComboBox1Name: string;
    readonly ComboBox1Description: string;
    readonly FieldEmpty: string;
    readonly FieldCorrectedTo: string;
    readonly PresetNotApplied: string;
    readonly Checked: string;
    readonly NotChecked: string;
    readonly SnapOff: string;
    readonly SnapOn: string;
    readonly N1Caption: string;
    readonly N3Caption: string;
    readonly About1Caption: string;
    readonly SaveDialogTitle: string;
    readonly CreateQuestion: string;
    readonly QuickSaved: string;
    readonly [key: string]: string;
}

/** The title of the program's boxes: the program's name, "rescuers", by the desktop's rule for
 * its file name. */
export const applicationTitle = "rescuers";

/** The three spin fields, SpinEdit1 (human height, cm), SpinEdit2 (human mass, kg) and
 * SpinEdit3 (human maximum load, kg), in this order. */
export let fields: readonly FieldSettings[] = [];

/** The characters' presets, in the list's order; entry 0 is selected at start. */
export let presets: readonly Preset[] = [];

/** The character list's entries ("Chip", "Gadget Hackwrench", "Monterey Jack", "Dale"). */
export let characters: readonly string[] = [];

/** The window's texts: caption, labels, names, button, menu, messages. */
export let texts: Texts = {} as Texts;

// ---- The module ----------------------------------------------------------------------------

interface RulesModule {
    readonly HEAPU8: Uint8Array;
    readonly HEAPU16: Uint16Array;
    _rescuers_input16(units: number): number;
    _rescuers_input8(bytes: number): number;
    _rescuers_output(slot: number): number;
    _rescuers_output_size(slot: number): number;
    _rescuers_field_count(): number;
    _rescuers_field_setting(index: number, setting: number): number;
    _rescuers_read_value(units: number, min: number): number;
    _rescuers_correction(units: number, min: number, max: number): number;
    _rescuers_corrected(): number;
    _rescuers_stepped(units: number, min: number, max: number, increment: number, direction: number): number;
    _rescuers_accepts(typed: number, separator: number): number;
    _rescuers_decimal_separator(units: number): number;
    _rescuers_preset_count(): number;
    _rescuers_preset_text(index: number): number;
    _rescuers_preset_field(index: number, field: number): number;
    _rescuers_preset_height_cm(index: number): number;
    _rescuers_calculate(rescuerHeightCm: number, h: number, m: number, l: number, separator: number): number;
    _rescuers_result(index: number): number;
    _rescuers_box_text(bytes: number): number;
    _rescuers_report_bytes(bytes: number): number;
    _rescuers_time_stamp_name(unixMs: number): number;
    _rescuers_error_box_text(bytes: number): number;
    _rescuers_text_count(): number;
    _rescuers_text(index: number, part: number): number;
}

// The module's output slots (web/wasm/Rules.cpp).
const Slot = { ReportBytes: 0, Error: 1, Text: 2 } as const;
type Slot = (typeof Slot)[keyof typeof Slot];

let module: RulesModule | null = null;
const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder("utf-8", { fatal: true });

function loaded(): RulesModule {
    if (module === null) throw new Error("the rules' module is not loaded yet: await ready first");
    return module;
}

// Puts a text into the module's UTF-16 input buffer; its length in code units.
function putUtf16(text: string): number {
    const m = loaded();
    const at = m._rescuers_input16(text.length) >>> 1;
    for (let i = 0; i < text.length; ++i) m.HEAPU16[at + i] = text.charCodeAt(i);
    return text.length;
}

// Puts a text into the module's UTF-8 input buffer; its length in bytes.
function putUtf8(text: string): number {
    const m = loaded();
    const bytes = utf8.encode(text);
    m.HEAPU8.set(bytes, m._rescuers_input8(bytes.length));
    return bytes.length;
}

// A copy of the bytes of an output slot.
function output(slot: Slot): Uint8Array {
    const m = loaded();
    const at = m._rescuers_output(slot);
    return m.HEAPU8.slice(at, at + m._rescuers_output_size(slot));
}

function outputText(slot: Slot): string {
    return fromUtf8.decode(output(slot));
}

// A character's code unit; a text that is not one character is not a character typed.
function codeUnit(character: string): number {
    return character.length === 1 ? character.charCodeAt(0) : -1;
}

/** Settles when the module is loaded and every export can be used; rejects when the browser
 * cannot run it. */
export const ready: Promise<void> = createRescuersRules().then((loadedModule: unknown) => {
    const m = loadedModule as RulesModule;
    module = m;
    fields = Array.from({ length: m._rescuers_field_count() }, (_, i) => ({
        min: m._rescuers_field_setting(i, 0),
        max: m._rescuers_field_setting(i, 1),
        value: m._rescuers_field_setting(i, 2),
        increment: m._rescuers_field_setting(i, 3),
        maxLength: m._rescuers_field_setting(i, 4),
    }));
    presets = Array.from({ length: m._rescuers_preset_count() }, (_, i) => {
        m._rescuers_preset_text(i);
        return {
            listText: outputText(Slot.Text),
            humanHeightCm: m._rescuers_preset_field(i, 0),
            humanMassKg: m._rescuers_preset_field(i, 1),
            rescuerHeightCm: m._rescuers_preset_height_cm(i),
        };
    });
    characters = presets.map((preset) => preset.listText);
    const all: Record<string, string> = {};
    for (let i = 0; i < m._rescuers_text_count(); ++i) {
        m._rescuers_text(i, 0);
        const key = outputText(Slot.Text);
        m._rescuers_text(i, 1);
        all[key] = outputText(Slot.Text);
    }
    texts = Object.freeze(all) as Texts;
});

// ---- The spin fields -------------------------------------------------------------------------

/** The value of a field's text: the number it reads as (decimal, or hexadecimal after "$", "x"
 * or "0x"; leading spaces and one sign allowed), unclamped; `min` when it is not a number. */
export function readValue(text: string, min: number): number {
    return loaded()._rescuers_read_value(putUtf16(text), min);
}

/** The text a field shows after it is left: the bound its number passed ("999" in 140..230
 * gives "230"), or null when the text stays as typed (a number in range, "+50" and "050"
 * included, or a text that is not a number). */
export function correctedText(text: string, min: number, max: number): string | null {
    const m = loaded();
    if (m._rescuers_correction(putUtf16(text), min, max) === 0) return null;
    return String(m._rescuers_corrected());
}

/** The field's text after one step up (delta +1) or down (-1) by `increment` (1 unless given):
 * from the value read, clamped to min..max, written in plain decimal. */
export function step(text: string, min: number, max: number, delta: number, increment = 1): string {
    return String(loaded()._rescuers_stepped(putUtf16(text), min, max, increment, Math.sign(delta)));
}

/** Whether a field takes a typed character: "+", "-", the digits, the decimal separator in force
 * and control characters other than carriage return. Text longer than one code unit (a paste)
 * is not typing: fields take pasted text unfiltered. */
export function accepts(character: string, separator: string): boolean {
    return loaded()._rescuers_accepts(codeUnit(character), codeUnit(separator)) === 1;
}

/** The decimal separator the program holds for a locale's decimal symbol (as
 * Intl.NumberFormat gives it): its first character when code page 1251 has it, else ".". */
export function decimalSeparatorOf(symbol: string): string {
    return String.fromCharCode(loaded()._rescuers_decimal_separator(putUtf16(symbol)));
}

// ---- The calculation -------------------------------------------------------------------------

/** What OK computes from the three values read (human height h, mass m and load l) and the
 * height of the character applied last, with the decimal separator in force: the result box's
 * new lines and the report's bytes, or the error (or, when the mass is 0, five lines and the
 * error of the sixth). */
export function calculate(h: number, m: number, l: number, rescuerHeightCm: number, separator: string): Calculation {
    const wasm = loaded();
    const outcome = wasm._rescuers_calculate(rescuerHeightCm, h, m, l, codeUnit(separator));
    const report = outcome !== 1 ? output(Slot.ReportBytes) : null;
    // The lines are made from the report's bytes when they are first read (the proof over every
    // input reads the bytes alone).
    let lines: readonly string[] | null | undefined;
    return {
        get lines() {
            if (lines === undefined) lines = report === null ? null : boxLines(report);
            return lines;
        },
        report,
        error: outcome === 0 ? null : outputText(Slot.Error),
        results: {
            sizeRatio: wasm._rescuers_result(0),
            rescuerMassG: wasm._rescuers_result(1),
            rescuerLoadG: wasm._rescuers_result(2),
            massToLoadPercent: wasm._rescuers_result(3),
        },
    };
}

// The lines of a result box's text (code page 1251, CR LF after each line), for display.
function boxLines(report: Uint8Array): string[] {
    const m = loaded();
    m.HEAPU8.set(report, m._rescuers_input8(report.length));
    m._rescuers_box_text(report.length);
    return outputText(Slot.Text).split("\r\n").slice(0, -1);
}

/** The report's bytes for the result box's lines: each line in code page 1251 followed by CR LF;
 * no bytes at all for an empty box (before the first calculation). */
export function reportBytes(lines: readonly string[]): Uint8Array {
    if (lines.length === 0) return new Uint8Array(0);
    loaded()._rescuers_report_bytes(putUtf8(lines.map((line) => `${line}\n`).join("")));
    return output(Slot.ReportBytes);
}

// ---- Names and boxes -------------------------------------------------------------------------

/** The time-stamped name of an instant in UTC, D-M-YYYY_H-M-S without leading zeros
 * ("5-3-2024_9-7-3"); the report's file is this name with ".txt". */
export function timeStampName(instant: Date): string {
    loaded()._rescuers_time_stamp_name(instant.getTime());
    return outputText(Slot.Text);
}

/** The error box's text: the message with a period appended when its last character is above
 * the period ("Integer overflow" gives "Integer overflow."; "Stop!" stays); empty stays empty. */
export function errorBoxText(message: string): string {
    loaded()._rescuers_error_box_text(putUtf8(message));
    return outputText(Slot.Text);
}
