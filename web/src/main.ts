// The page's start-up and its handlers: the window's controls bound to the rules compiled to
// WebAssembly (./rules), which hold every rule of the program (the reading, clamping, stepping
// and accepted characters of the fields, the presets, the calculation and its lines, the report
// bytes, the time-stamped name, the error box's period rule) and the window's texts. This file
// is only the page: elements, events and focus.
//
// Until the module is ready the window's controls are inert; then the result box takes the
// focus, as the window gives it at start.

import * as rules from "./rules";
import { Announcer } from "./announce";
import { Boxes } from "./dialogs";
import { CharacterList } from "./combobox";
import { MenuBar } from "./menu";
import { download, saveWithDialog } from "./save";
import { followSeparator } from "./separator";
import { SpinField } from "./spinfield";

function byId<T extends HTMLElement>(id: string): T {
    return document.getElementById(id) as T;
}

async function start(): Promise<void> {
    const boxes = new Boxes(byId<HTMLDialogElement>("Box"));
    try {
        await rules.ready;
    } catch (error) {
        // A browser that cannot run the module: said in the error box; the window stays inert.
        await boxes.show("error", error instanceof Error ? error.message : String(error));
        return;
    }
    const texts = rules.texts;
    const form = byId<HTMLElement>("Form1");
    const memo = byId<HTMLTextAreaElement>("Memo1");
    const ok = byId<HTMLButtonElement>("BitBtn1");
    const announcer = new Announcer(byId("Announcer"));

    let separator = ".";
    followSeparator((symbol) => {
        separator = rules.decimalSeparatorOf(symbol);
    });
    byId("BoxTitle").textContent = rules.applicationTitle;

    const list = new CharacterList(byId("ComboBox1"), byId("ComboBox1List"), rules.characters);
    // The window's controls in their tab order; the arrow keys on OK go through it too.
    const controls: HTMLElement[] = [];
    const isControl = (element: Element | null): boolean => controls.includes(element as HTMLElement);
    const fields = ["SpinEdit1", "SpinEdit2", "SpinEdit3"].map((id, index) => {
        const { min, max, value, maxLength, increment } = rules.fields[index]!;
        const input = byId<HTMLInputElement>(id);
        input.maxLength = maxLength;
        input.value = String(value);
        return new SpinField(
            input,
            {
                min,
                max,
                read: (text) => rules.readValue(text, min),
                corrected: (text) => rules.correctedText(text, min, max) ?? text,
                step: (text, direction) => rules.step(text, min, max, direction, increment),
                accepts: (character) => rules.accepts(character, separator),
            },
            isControl,
            texts.FieldEmpty.trim(),
        );
    });
    controls.push(memo, ...fields.map((field) => field.input), ok, list.combobox);
    for (const field of fields) {
        field.onCorrected = (text) => announcer.say(`${field.name}${texts.FieldCorrectedTo}${text}`);
    }

    // The character applied last: its height is the one the calculation divides by.
    let applied = list.index;
    let rescuerHeightCm = 0;
    const applyPreset = (index: number): void => {
        applied = index;
        const preset = rules.presets[index]!;
        rescuerHeightCm = preset.rescuerHeightCm;
        fields[0]!.setText(String(preset.humanHeightCm));
        fields[1]!.setText(String(preset.humanMassKg));
    };
    applyPreset(applied);
    list.onCloseUp = (index) => {
        applyPreset(index);
        announcer.say(`${fields[0]!.name} ${fields[0]!.text}, ${fields[1]!.name} ${fields[1]!.text}`);
    };
    list.onClosedChange = (index) => {
        const name = rules.characters[index]!;
        announcer.say(index === applied ? name : `${name}${texts.PresetNotApplied}`);
    };

    // The report's bytes as the box holds them: empty before the first calculation.
    let report: Uint8Array = new Uint8Array(0);
    const BitBtn1Click = (): void => {
        const [h, m, l] = fields.map((field) => field.value) as [number, number, number];
        const outcome = rules.calculate(h, m, l, rescuerHeightCm, separator);
        if (outcome.lines !== null && outcome.report !== null) {
            memo.value = outcome.lines.join("\n");
            report = outcome.report;
            if (outcome.lines.length > 0) announcer.say(outcome.lines[0]!);
        }
        if (outcome.error !== null) void boxes.show("error", rules.errorBoxText(outcome.error));
    };

    // Enter presses OK from the result box, from OK itself and from the closed list (the list
    // closes itself when open), with no Shift, Ctrl or Alt held; the focus stays where it is.
    const plainEnter = (event: KeyboardEvent): boolean =>
        event.key === "Enter" && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey && !event.isComposing;
    memo.addEventListener("keydown", (event) => {
        if (event.key !== "Enter") return;
        event.preventDefault();
        if (plainEnter(event)) BitBtn1Click();
    });
    list.onClosedEnter = (event) => {
        event.preventDefault();
        if (plainEnter(event)) BitBtn1Click();
    };
    ok.addEventListener("keydown", (event) => {
        if (event.key === "Enter") {
            // Not the button's own activation: it would take Enter with Shift or Ctrl as well.
            event.preventDefault();
            if (plainEnter(event)) BitBtn1Click();
            return;
        }
        if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
        const move = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
        if (move !== undefined) {
            event.preventDefault();
            const at = controls.indexOf(ok);
            controls[(at + move + controls.length) % controls.length]!.focus();
        }
    });
    // A press on OK gives it the focus first (some browsers give a button none on a click), so
    // that the field that had it is left and corrected before the calculation reads it.
    ok.addEventListener("pointerdown", () => ok.focus());
    ok.addEventListener("click", () => BitBtn1Click());

    // The menu: the focus goes back to the window's control that had it last.
    let lastControl: HTMLElement = memo;
    form.addEventListener("focusin", (event) => {
        if (isControl(event.target as Element)) lastControl = event.target as HTMLElement;
    });
    const menu = new MenuBar(byId("MainMenu1"), () => lastControl);
    const fileName = (): string => `${rules.timeStampName(new Date())}.txt`;
    menu.bind(byId("N1"), async (back) => {
        try {
            await saveWithDialog(fileName(), report);
        } catch (error) {
            const message = error instanceof Error ? error.message : String(error);
            await boxes.show("error", rules.errorBoxText(message), back);
        }
    });
    menu.bind(byId("about1"), () => {});
    menu.bind(byId("N3"), async (back) => {
        download(fileName(), report);
        await boxes.show("message", `${texts.QuickSaved}${QUICK_SAVE_FOLDER}`, back);
    });

    form.inert = false;
    form.removeAttribute("aria-busy");
    memo.focus();
    document.documentElement.dataset.ready = "";
    // The moment the page is ready for a first OK, for the benchmark of its start.
    performance.mark("rescuers-ready");

    if ("serviceWorker" in navigator && location.protocol !== "file:") {
        navigator.serviceWorker.register("sw.js").catch(() => {
            // No service worker (a private window, a browser that refuses it): the page works
            // online as before.
        });
    }
}

// Where quick save's file goes: the browser's downloads folder, which the page cannot name.
const QUICK_SAVE_FOLDER = "папку загрузок";

void start();
