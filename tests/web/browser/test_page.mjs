// The page in Debian's headless Chromium, driven as a user drives it: keys, clicks and presses
// on the controls found by role and accessible name. Each group opens a fresh page.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import {
    controls,
    desktopReport,
    exampleLines,
    goldenRows,
    hasFocus,
    newContext,
    openPage,
    pressAccessKey,
    siteAndBrowser,
    windowTexts,
} from "./harness.mjs";

const texts = windowTexts();
const shared = siteAndBrowser();

// A page in a fresh context; `options` go to the context (a locale, a clock...).
async function fresh(options = {}, prepare = async () => {}) {
    const context = await newContext(shared.browser, options);
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: shared.server.url });
    await prepare(context);
    const page = await openPage(context, shared.server.url);
    return { context, page, c: controls(page) };
}

// A user's typing into a field: a click into its text, everything selected, then the keys.
async function typeInto(page, field, text) {
    await field.click();
    await page.keyboard.press("Control+A");
    if (text === "") await page.keyboard.press("Backspace");
    else await page.keyboard.type(text);
}

// Text put into a field with the browser's own paste, which fields take unfiltered.
async function pasteInto(page, field, text) {
    await page.evaluate((clip) => navigator.clipboard.writeText(clip), text);
    await typeInto(page, field, "");
    await page.keyboard.press("Control+V");
}

// Opens the list with a click and clicks the entry: the list closes there.
async function choose(c, name) {
    await c.list.click();
    await c.option(name).click();
}

const lines = async (c) => (await c.memo.inputValue()).split("\n").filter((line) => line !== "");
const withSeparator = (text, separator) => text.replaceAll(",", separator);

describe("start", () => {
    it("shows the window's caption, language, fields, list and an empty result box with the focus", async () => {
        const { context, page, c } = await fresh();
        assert.equal(await page.title(), texts.Caption);
        assert.equal(await page.locator("html").getAttribute("lang"), "ru");
        assert.deepEqual(
            [await c.height.inputValue(), await c.mass.inputValue(), await c.load.inputValue()],
            ["150", "60", "25"],
        );
        assert.equal(await c.list.textContent(), "Chip");
        assert.equal(await c.memo.inputValue(), "");
        assert.ok(await hasFocus(c.memo), "the result box has the focus at start");
        assert.equal(await c.height.getAttribute("aria-valuenow"), "150");
        assert.equal(await c.height.getAttribute("aria-valuemin"), "140");
        assert.equal(await c.height.getAttribute("aria-valuemax"), "230");
        const menu = await page.getByRole("menuitem").allTextContents();
        assert.deepEqual(menu, [texts.N1Caption, texts.N3Caption, texts.About1Caption]);
        assert.ok(!menu.some((item) => item.startsWith("Snap")), "no snapping item in a browser tab");
        await context.close();
    });
});

describe("the golden rows typed through the page", () => {
    // The rows of the window's domain for both separators, each in a browser language whose
    // separator it is: every 10th row (about 7 s a hundred rows), every Nth with
    // RESCUERS_WEB_GOLDEN_STRIDE=N (1: all of them). The proof checks every input on the
    // module itself; this checks that the page types, reads and shows them as the window does.
    const stride = Number(process.env.RESCUERS_WEB_GOLDEN_STRIDE ?? 10);
    const rows = goldenRows().filter((_, index) => index % stride === 0);
    for (const [separator, locale] of [
        [",", "ru-RU"],
        [".", "en-US"],
    ]) {
        const mine = rows.filter((row) => row.separator === separator);
        it(`gives the desktop's lines for ${mine.length} rows with "${separator}" (${locale})`, async () => {
            const { context, page, c } = await fresh({ locale });
            const names = await page.getByRole("option", { includeHidden: true }).allTextContents();
            let applied = 0;
            for (const row of mine) {
                if (row.character !== applied) {
                    await choose(c, names[row.character]);
                    applied = row.character;
                }
                await typeInto(page, c.height, String(row.h));
                await page.keyboard.press("Tab");
                await page.keyboard.type(String(row.m));
                await page.keyboard.press("Tab");
                await page.keyboard.type(String(row.l));
                await page.keyboard.press("Tab");
                await page.keyboard.press("Enter");
                assert.deepEqual(await lines(c), row.lines, `${names[row.character]} ${row.h} ${row.m} ${row.l}`);
            }
            await context.close();
        });
    }
});

describe("the keyboard", () => {
    it("goes through the controls in the window's tab order, and back with Shift+Tab", async () => {
        const { context, page, c } = await fresh();
        const order = [c.memo, c.height, c.mass, c.load, c.ok, c.list];
        for (const control of order.slice(1)) {
            await page.keyboard.press("Tab");
            assert.ok(await hasFocus(control), `Tab reaches ${await control.evaluate((e) => e.id)}`);
        }
        for (const control of order.slice(0, -1).reverse()) {
            await page.keyboard.press("Shift+Tab");
            assert.ok(await hasFocus(control), `Shift+Tab reaches ${await control.evaluate((e) => e.id)}`);
        }
        // The arrows on OK move through the same order.
        await c.ok.focus();
        await page.keyboard.press("ArrowRight");
        assert.ok(await hasFocus(c.list));
        await c.ok.focus();
        await page.keyboard.press("ArrowUp");
        assert.ok(await hasFocus(c.load));
        await context.close();
    });

    it("presses OK with Enter from the result box, OK and the closed list, never from a field", async () => {
        const { context, page, c } = await fresh();
        const [example] = exampleLines();
        // A field takes Enter and does nothing; nor does Enter with Shift, Ctrl or Alt.
        await c.height.focus();
        await page.keyboard.press("Enter");
        assert.equal(await c.memo.inputValue(), "");
        assert.ok(await hasFocus(c.height));
        for (const control of [c.memo, c.ok, c.list]) {
            await control.focus();
            for (const modifier of ["Shift", "Control", "Alt"]) await page.keyboard.press(`${modifier}+Enter`);
            assert.equal(await c.memo.inputValue(), "", "Enter with a modifier presses nothing");
        }
        for (const control of [c.memo, c.ok, c.list]) {
            await c.memo.evaluate((memo) => {
                memo.value = "";
            });
            await control.focus();
            await page.keyboard.press("Enter");
            assert.deepEqual(await lines(c), example.lines, `Enter on ${await control.evaluate((e) => e.id)}`);
            assert.ok(await hasFocus(control), "the focus stays where it was");
        }
        // Twice: six lines, not twelve. The first line is announced.
        await page.keyboard.press("Enter");
        assert.deepEqual(await lines(c), example.lines);
        assert.equal(await page.locator("#Announcer").textContent(), example.lines[0]);
        await context.close();
    });

    it("steps a field with Up and Down, from its minimum when the text is no number", async () => {
        const { context, page, c } = await fresh();
        const cases = [
            // field, text, key, text after
            [c.height, "", "ArrowUp", "141"],
            [c.height, "", "ArrowDown", "140"],
            [c.height, "230", "ArrowUp", "230"],
            [c.height, "999", "ArrowDown", "230"],
            [c.mass, "+50", "ArrowUp", "51"],
            [c.load, "$A0", "ArrowUp", "161"],
            [c.mass, "abc", "ArrowDown", "30"],
        ];
        for (const [field, text, key, expected] of cases) {
            await field.click();
            await field.evaluate((input, value) => {
                input.value = value;
            }, text);
            await page.keyboard.press(key);
            assert.equal(await field.inputValue(), expected, `${key} on "${text}"`);
        }
        await context.close();
    });
});

describe("a field", () => {
    it("takes the window's characters, at most three, and pastes unfiltered", async () => {
        const { context, page, c } = await fresh();
        for (const [typed, shown] of [
            ["12a", "12"],
            ["1 2", "12"],
            ["*", ""],
            ["1234", "123"],
            ["+-9", "+-9"],
            ["1,5", "1,5"], // the separator of ru-RU
            ["1.5", "15"],
        ]) {
            await typeInto(page, c.height, "");
            await page.keyboard.type(typed);
            assert.equal(await c.height.inputValue(), shown, `typed ${JSON.stringify(typed)}`);
        }
        // A refused character typed over a selection leaves the text as it was.
        await typeInto(page, c.height, "123");
        await page.keyboard.press("Control+A");
        await page.keyboard.type("x");
        assert.equal(await c.height.inputValue(), "123");
        // Pasted with the browser's own paste: not filtered, cut to three characters.
        await pasteInto(page, c.height, "$A0x");
        assert.equal(await c.height.inputValue(), "$A0");
        assert.equal(await c.height.getAttribute("aria-valuenow"), "160");
        await context.close();
    });

    it("is corrected when it is left toward another control, and not otherwise", async () => {
        const { context, page, c } = await fresh();
        const cases = [
            // field, text, left by, text after
            [c.height, "999", "Tab", "230"],
            [c.mass, "-5", "Tab", "30"],
            [c.load, "5", "Tab", "20"],
            [c.mass, "+50", "Tab", "+50"],
            [c.mass, "050", "Tab", "050"],
            [c.height, "1,5", "Tab", "1,5"],
            [c.height, "$FF", "Tab", "230"],
            [c.height, "$A0", "Tab", "$A0"],
            [c.height, "999", "click OK", "230"],
            [c.height, "999", "click the list", "230"],
            [c.height, "999", "click the result box", "230"],
            [c.height, "999", "click another field's arrow", "230"],
            [c.height, "999", "click the background", "999"],
            [c.height, "999", "click a menu item", "999"],
        ];
        for (const [field, text, by, expected] of cases) {
            if (text.startsWith("$")) await pasteInto(page, field, text);
            else await typeInto(page, field, text);
            if (by === "Tab") await page.keyboard.press("Tab");
            else if (by === "click OK") await c.ok.click();
            else if (by === "click the list") await c.list.click();
            else if (by === "click the result box") await c.memo.click();
            else if (by === "click another field's arrow") await page.locator("#Row3 .arrow.down").click();
            else if (by === "click the background") await page.mouse.click(600, 700);
            else if (by === "click a menu item") {
                await page.evaluate(() => {
                    window.showSaveFilePicker = () => Promise.reject(new DOMException("cancelled", "AbortError"));
                });
                await c.save.click();
                assert.ok(await hasFocus(field), "a menu command leaves the focus in the field");
            }
            assert.equal(await field.inputValue(), expected, `${text} left by ${by}`);
            if (expected !== text) {
                // Said with the field's name, without moving the focus.
                const name = await field.evaluate((input) => input.labels[0].textContent);
                const said = await page.locator("#Announcer p").allTextContents();
                assert.equal(said[0], `${name}${texts.FieldCorrectedTo}${expected}`, `${text} left by ${by}`);
            }
            // The list, closed again, puts its character's values back.
            if (by === "click the list") await page.keyboard.press("Escape");
        }
        await context.close();
    });

    it("left empty reads as its minimum when OK is clicked", async () => {
        const { context, page, c } = await fresh();
        await typeInto(page, c.mass, "");
        await c.ok.click();
        assert.equal(await c.mass.inputValue(), "");
        const empty = await lines(c);
        await typeInto(page, c.mass, "30");
        await c.ok.click();
        assert.equal(empty.length, 6);
        assert.deepEqual(empty, await lines(c), "the same lines as with 30");
        await context.close();
    });

    it("steps with its arrows on release, and repeats at 400 ms then every 100 ms while held over them", async () => {
        const { context, page, c } = await fresh();
        // The page's timers on a clock that moves only when the test moves it, however slow the
        // machine is.
        await page.clock.install();
        await page.clock.pauseAt(Date.now() + 60000);
        const up = page.locator("#Row3 .arrow.up");
        const box = await up.boundingBox();
        const centre = [box.x + box.width / 2, box.y + box.height / 2];
        const press = async () => {
            await page.mouse.move(...centre);
            await page.mouse.down();
        };
        // A click: one step; the field takes the focus.
        await page.mouse.click(...centre);
        assert.equal(await c.load.inputValue(), "26");
        assert.ok(await hasFocus(c.load));
        // Held for a second over the arrow: 400, 500, ... 1000 ms, then the release.
        await typeInto(page, c.load, "20");
        await press();
        await page.clock.runFor(399);
        assert.equal(await c.load.inputValue(), "20", "nothing before 400 ms");
        await page.clock.runFor(601);
        assert.equal(await c.load.inputValue(), "27");
        await page.mouse.up();
        assert.equal(await c.load.inputValue(), "28");
        // Off the arrow the timer steps nothing, back on it stepping goes on; a release off it
        // makes no step.
        await press();
        await page.clock.runFor(450);
        assert.equal(await c.load.inputValue(), "29");
        await page.mouse.move(centre[0] - 200, centre[1] + 200);
        await page.clock.runFor(500);
        assert.equal(await c.load.inputValue(), "29");
        await page.mouse.move(...centre);
        await page.clock.runFor(100);
        assert.equal(await c.load.inputValue(), "30");
        await page.mouse.move(centre[0] - 200, centre[1] + 200);
        await page.mouse.up();
        assert.equal(await c.load.inputValue(), "30");
        await page.clock.runFor(1000);
        assert.equal(await c.load.inputValue(), "30", "the release ended the repetition");
        await context.close();
    });
});

describe("the list", () => {
    it("applies a character when it closes, by any means, and nothing while closed", async () => {
        const { context, page, c } = await fresh();
        // Closed on the same entry: the suggested height and mass come back.
        await typeInto(page, c.height, "180");
        await typeInto(page, c.load, "33");
        await c.list.click();
        await page.keyboard.press("Escape");
        assert.deepEqual([await c.height.inputValue(), await c.load.inputValue()], ["150", "33"]);
        // Chosen with the mouse.
        await choose(c, "Monterey Jack");
        assert.deepEqual([await c.height.inputValue(), await c.mass.inputValue()], ["200", "130"]);
        // Down while closed: shown, not applied, and the calculation uses the applied one.
        await page.keyboard.press("ArrowDown");
        assert.equal(await c.list.textContent(), "Dale");
        assert.equal(await c.list.getAttribute("aria-expanded"), "false");
        assert.deepEqual([await c.height.inputValue(), await c.mass.inputValue()], ["200", "130"]);
        await typeInto(page, c.load, "25");
        await c.ok.click();
        const jack = exampleLines().find((e) => e.character === "Monterey Jack" && e.l === "25");
        assert.deepEqual(await lines(c), jack.lines);
        // Opened and closed with the keyboard: Dale applied; Enter there calculates nothing.
        await c.list.focus();
        await page.keyboard.press("Alt+ArrowDown");
        assert.equal(await c.list.getAttribute("aria-expanded"), "true");
        await page.keyboard.press("Enter");
        assert.equal(await c.list.getAttribute("aria-expanded"), "false");
        assert.deepEqual([await c.height.inputValue(), await c.mass.inputValue()], ["157", "69"]);
        assert.deepEqual(await lines(c), jack.lines, "Enter on the open list runs no calculation");
        // Moved in the open list and closed with Escape: back on the entry it opened with,
        // applied again.
        await typeInto(page, c.height, "199");
        await c.list.focus();
        await page.keyboard.press("F4");
        await page.keyboard.press("ArrowUp");
        await page.keyboard.press("Escape");
        assert.equal(await c.list.textContent(), "Dale");
        assert.equal(await c.height.inputValue(), "157");
        // Closed by Tab on the entry moved to, and by a click elsewhere.
        await c.list.focus();
        await page.keyboard.press(" ");
        await page.keyboard.press("Home");
        await page.keyboard.press("Tab");
        assert.equal(await c.list.textContent(), "Chip");
        assert.equal(await c.height.inputValue(), "150");
        await c.list.click();
        await page.mouse.click(600, 700);
        assert.equal(await c.list.getAttribute("aria-expanded"), "false");
        await context.close();
    });
});

describe("saving", () => {
    // 09:07:03 UTC on 5 March 2024: the stem has no leading zeros.
    const when = new Date("2024-03-05T09:07:03Z");
    const name = "5-3-2024_9-7-3.txt";

    it("quick save downloads the desktop's bytes under the time-stamped name and says where", async () => {
        const { context, page, c } = await fresh();
        await page.clock.setFixedTime(when);
        // Before any calculation: an empty file, and the confirmation all the same.
        let [download] = await Promise.all([page.waitForEvent("download"), c.quickSave.click()]);
        assert.equal(download.suggestedFilename(), name);
        assert.equal((await readDownload(download)).length, 0);
        await c.messageBox.waitFor();
        assert.equal(await page.locator("#BoxText").textContent(), `${texts.QuickSaved}папку загрузок`);
        assert.equal(await c.messageBox.locator(".stop").isVisible(), false, "the message box has no icon");
        assert.ok(await hasFocus(page.getByRole("button", { name: "OK", exact: true }).last()));
        await page.keyboard.press("Enter");
        assert.equal(await c.messageBox.isVisible(), false);
        assert.ok(await hasFocus(c.memo), "the focus is back in the result box");

        for (const example of exampleLines().slice(0, 4)) {
            await choose(c, example.character);
            await typeInto(page, c.height, example.h);
            await typeInto(page, c.mass, example.m);
            await typeInto(page, c.load, example.l);
            await c.ok.click();
            await c.height.focus();
            [download] = await Promise.all([page.waitForEvent("download"), c.quickSave.click()]);
            assert.deepEqual(await readDownload(download), desktopReport(example.lines), example.character);
            await page.keyboard.press("Escape");
            assert.ok(await hasFocus(c.height), "Esc closes the box, the focus is back in the field");
        }
        await context.close();
    });

    it("save to file proposes the time-stamped name in the browser's dialog and writes the bytes", async () => {
        const { context, page, c } = await fresh({ locale: "en-US" }, (ctx) =>
            ctx.addInitScript(() => {
                // The browser's own dialog, answered by the test: it records what it was asked
                // and what was written, and can be cancelled or fail.
                window.picked = { names: [], written: [], answer: "save" };
                window.showSaveFilePicker = async (options) => {
                    window.picked.names.push(options?.suggestedName);
                    if (window.picked.answer === "cancel") throw new DOMException("The user aborted a request.", "AbortError");
                    return {
                        createWritable: async () => {
                            const parts = [];
                            return {
                                write: async (data) => {
                                    if (window.picked.answer === "fail") throw new DOMException("The file is locked", "NoModificationAllowedError");
                                    parts.push(...new Uint8Array(data));
                                },
                                close: async () => window.picked.written.push(parts),
                                abort: async () => {},
                            };
                        },
                    };
                };
            }),
        );
        await page.clock.setFixedTime(when);
        await page.keyboard.press("Enter");
        const expected = desktopReport(exampleLines()[0].lines.map((line) => line.replaceAll(",", ".")));
        await c.save.click();
        await page.waitForFunction(() => window.picked.written.length === 1);
        const picked = await page.evaluate(() => window.picked);
        assert.deepEqual(picked.names, [name]);
        assert.deepEqual(Buffer.from(picked.written[0]), expected);
        assert.ok(await hasFocus(c.memo));
        // Cancelled: nothing written, nothing said.
        await page.evaluate(() => {
            window.picked.answer = "cancel";
        });
        await c.save.click();
        await page.waitForFunction(() => window.picked.names.length === 2);
        assert.equal(await page.locator("dialog[open]").count(), 0);
        assert.equal(await page.evaluate(() => window.picked.written.length), 1);
        // A write that fails: the error box, titled with the application title, with the stop
        // sign, the message and the period rule, OK focused, the focus back after Enter.
        await page.evaluate(() => {
            window.picked.answer = "fail";
        });
        await c.load.focus();
        await c.save.click();
        await c.box.waitFor();
        assert.equal(await page.locator("#BoxText").textContent(), "The file is locked.");
        assert.ok(await c.box.locator(".stop").isVisible());
        assert.ok(await hasFocus(c.box.getByRole("button", { name: "OK", exact: true })));
        await page.keyboard.press("Enter");
        assert.equal(await c.box.isVisible(), false);
        assert.ok(await hasFocus(c.load));
        await context.close();
    });

    it("save to file without the browser's dialog downloads under the time-stamped name", async () => {
        const { context, page, c } = await fresh({}, (ctx) =>
            ctx.addInitScript(() => {
                delete window.showSaveFilePicker;
                delete Window.prototype.showSaveFilePicker;
            }),
        );
        await page.clock.setFixedTime(when);
        await page.keyboard.press("Enter");
        const [download] = await Promise.all([page.waitForEvent("download"), c.save.click()]);
        assert.equal(download.suggestedFilename(), name);
        assert.deepEqual(await readDownload(download), desktopReport(exampleLines()[0].lines));
        assert.equal(await page.locator("dialog[open]").count(), 0, "no message follows");
        await context.close();
    });
});

describe("the decimal separator", () => {
    it("follows the browser's language, also when it changes", async () => {
        const { context, page, c } = await fresh({ locale: "en-US" }, (ctx) =>
            ctx.addInitScript(() => {
                let language = "en-US";
                Object.defineProperty(Navigator.prototype, "language", { get: () => language, configurable: true });
                window.switchLanguage = (to) => {
                    language = to;
                    window.dispatchEvent(new Event("languagechange"));
                };
            }),
        );
        const [example] = exampleLines();
        await page.keyboard.press("Enter");
        assert.deepEqual(await lines(c), example.lines.map((line) => withSeparator(line, ".")));
        await typeInto(page, c.load, "1,5");
        assert.equal(await c.load.inputValue(), "15", "\",\" is refused while \".\" is the separator");
        await page.evaluate(() => window.switchLanguage("de-DE"));
        await typeInto(page, c.load, "2,5");
        assert.equal(await c.load.inputValue(), "2,5");
        await typeInto(page, c.load, "25");
        await c.memo.focus();
        await page.keyboard.press("Enter");
        assert.deepEqual(await lines(c), example.lines);
        await context.close();
    });
});

describe("the menu", () => {
    it("moves with the arrows, opens the readme with its access key, and goes back with Escape", async () => {
        const { context, page, c } = await fresh();
        assert.equal(await c.about.getAttribute("accesskey"), "a");
        assert.equal(await c.save.getAttribute("accesskey"), null);
        await c.height.focus();
        await page.keyboard.press("Shift+Tab");
        await page.keyboard.press("Shift+Tab");
        assert.ok(await hasFocus(c.save), "the menu bar is one stop before the result box");
        await page.keyboard.press("ArrowRight");
        assert.ok(await hasFocus(c.quickSave));
        await page.keyboard.press("ArrowRight");
        assert.ok(await hasFocus(c.about));
        await page.keyboard.press("Escape");
        assert.ok(await hasFocus(c.memo), "Escape goes back to the control that had the focus");
        const [readme] = await Promise.all([context.waitForEvent("page"), pressAccessKey(page, "a")]);
        await readme.waitForLoadState();
        assert.ok(await hasFocus(c.memo), "the focus is back in the window's control");
        assert.equal(await readme.locator("html").getAttribute("lang"), "ru");
        assert.match(await readme.locator("body").textContent(), /Snap X/);
        await context.close();
    });
});

async function readDownload(download) {
    const stream = await download.createReadStream();
    const chunks = [];
    for await (const chunk of stream) chunks.push(chunk);
    return Buffer.concat(chunks);
}
