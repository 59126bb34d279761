// Orca and the page, started by test_orca_web.sh on its X server and buses: Orca (in Russian,
// speaking to a null sound device, its debug file written line by line) first, then Debian's
// Chromium with its accessibility on, the page in it; then a user's keys, and what Orca says
// after each, read from its debug file (its SPEECH OUTPUT lines).
//
// - the three fields, each with its name and value as the focus comes to it, and a step;
// - the list with its character, the character chosen in it and the fields it set, and a
//   character shown on the closed list, not applied;
// - OK pressed with Enter: the first result line, from the page's live region.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, openSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { chromiumFlags, controls, exampleLines, findChromium, openPage, serveSite, windowTexts } from "./harness.mjs";
import { createRequire } from "node:module";
import { root } from "./harness.mjs";

const { chromium } = createRequire(join(root, "web/package.json"))("playwright-core");
const tmp = process.env.E2E_TMP;
const out = process.env.E2E_OUT;
const texts = windowTexts();
const log = (text) => console.log(`[test_orca_web] ${text}`);

// Orca's, speech-dispatcher's and ALSA's settings in a home of their own.
const home = join(tmp, "orca-home");
mkdirSync(join(home, ".config/speech-dispatcher"), { recursive: true });
mkdirSync(join(home, ".local/share"), { recursive: true });
writeFileSync(join(home, ".config/speech-dispatcher/speechd.conf"), 'AudioOutputMethod "alsa"\n');
writeFileSync(join(home, ".asoundrc"), 'pcm.!default {\n    type file\n    slave.pcm "null"\n    file "/dev/null"\n}\n');
const debugFile = join(tmp, "orca.debug");
const { LANGUAGE: _language, ...environment } = process.env;
const orca = spawn("/usr/bin/python3", [process.env.E2E_ORCA_LAUNCHER, debugFile], {
    cwd: home,
    env: {
        ...environment,
        HOME: home,
        XDG_CONFIG_HOME: join(home, ".config"),
        XDG_DATA_HOME: join(home, ".local/share"),
        XDG_RUNTIME_DIR: join(tmp, "runtime"),
        LANG: "ru_RU.UTF-8",
        LC_ALL: "ru_RU.UTF-8",
    },
    stdio: ["ignore", openSync(join(tmp, "orca.log"), "w"), openSync(join(tmp, "orca.log"), "a")],
});

// What Orca has said, one utterance a line (an utterance over several lines joined by a space).
function spoken() {
    if (!existsSync(debugFile)) return [];
    const said = [];
    let current = null;
    for (const line of readFileSync(debugFile, "utf8").split("\n")) {
        const stamped = /^\d\d:\d\d:\d\d\.\d+ - /.test(line);
        const speech = /SPEECH OUTPUT: '(.*)$/.exec(line);
        if (speech) {
            if (current !== null) said.push(current);
            current = speech[1];
        } else if (stamped) {
            if (current !== null) said.push(current);
            current = null;
        } else if (current !== null) current += ` ${line}`;
    }
    if (current !== null) said.push(current);
    return said.map((text) => text.replace(/ ?\{.established.*$/, "").replace(/'$/, ""));
}

async function until(what, test, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
        if (test()) return;
        if (orca.exitCode !== null) throw new Error(`Orca ended (status ${orca.exitCode}) while waiting for ${what}`);
        if (Date.now() > deadline) throw new Error(`gave up after ${seconds} s waiting for ${what}`);
        await new Promise((done) => setTimeout(done, 50));
    }
}

let mark = 0;
const since = () => spoken().slice(mark);
async function expectSaid(what, pattern) {
    try {
        await until(`Orca to say /${pattern.source}/ (${what})`, () => since().some((line) => pattern.test(line)));
    } catch (error) {
        console.error(`Orca said since the last step:\n${since().map((line) => `    ${line}`).join("\n")}`);
        throw error;
    }
    log(`${what}: ${since().find((line) => pattern.test(line))}`);
}
const step = async (page, ...keys) => {
    mark = spoken().length;
    for (const key of keys) await page.keyboard.press(key);
};
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

let browser;
let server;
let status = 0;
try {
    await until("Orca to speak", () => spoken().length > 0, 60);
    server = await serveSite();
    browser = await chromium.launch({
        executablePath: findChromium(),
        headless: false,
        args: [...chromiumFlags, "--force-renderer-accessibility", "--lang=ru", "--window-position=0,0", "--window-size=1200,760"],
        env: { ...process.env, LANG: "ru_RU.UTF-8", LC_ALL: "ru_RU.UTF-8" },
    });
    const context = await browser.newContext({ locale: "ru-RU", viewport: null });
    const page = await openPage(context, server.url);
    const c = controls(page);
    await page.bringToFront();
    // Orca has the page once it has said that it finished loading; the result box has the focus.
    await expectSaid("the page loaded", /^Завершение загрузки/);
    if (!(await c.memo.evaluate((element) => element === document.activeElement))) throw new Error("the result box has not the focus at start");

    for (const [name, value] of [
        [texts.Label1, "150"],
        [texts.Label2, "60"],
        [texts.Label3, "25"],
    ]) {
        await step(page, "Tab");
        await expectSaid(`Tab into ${name}`, new RegExp(`^${escape(name)}.*\\b${value}\\b`));
    }
    await step(page, "ArrowUp");
    await expectSaid("Up in the load field", /^26\.?$/);

    await step(page, "Tab", "Tab");
    await expectSaid("Tab to the list", /Chip/);
    await step(page, "Alt+ArrowDown");
    await expectSaid("the list opened", /^Список с 4 элементами/);
    await step(page, "ArrowDown");
    await expectSaid("Down in the open list", /Gadget Hackwrench/);
    await step(page, "Enter");
    await expectSaid("the character applied", new RegExp(`${escape(texts.Label1)} 160, ${escape(texts.Label2)} 70`));

    // Down on the closed list: the character shown, and that it is not applied.
    await step(page, "ArrowDown");
    await expectSaid("Down on the closed list", new RegExp(`^Monterey Jack${escape(texts.PresetNotApplied)}`));
    await step(page, "ArrowUp");
    await expectSaid("Up on the closed list, back on the character applied", /^Gadget Hackwrench\.?$/);

    await step(page, "Shift+Tab");
    await expectSaid("Shift+Tab to OK", new RegExp(`^${escape(texts.BitBtn1Caption)}`));
    await step(page, "Enter");
    const first = exampleLines().find((example) => example.character === "Gadget Hackwrench").lines[0];
    await expectSaid("Enter on OK: the first result line", new RegExp(escape(first)));
    if (!(await c.ok.evaluate((element) => element === document.activeElement))) throw new Error("the focus left OK");

    writeFileSync(join(out, "test_orca_web_speech.txt"), `${spoken().join("\n")}\n`);
    log(`Orca said, in all (kept in ${join(out, "test_orca_web_speech.txt")})`);
} catch (error) {
    status = 1;
    console.error(`[test_orca_web] FAIL: ${error.message}`);
    console.error(spoken().slice(-30).map((line) => `    ${line}`).join("\n"));
    console.error(`[test_orca_web] output of Orca (last lines):\n${readFileSync(join(tmp, "orca.log"), "utf8").split("\n").slice(-20).join("\n")}`);
} finally {
    // Each step of the clean-up bounded: a browser or a screen reader stuck on the bus must not
    // hold the test. Playwright ends a browser it started when this process ends.
    const bounded = (promise, ms) => Promise.race([promise, new Promise((done) => setTimeout(done, ms))]);
    await bounded(browser?.close().catch(() => {}), 10000);
    server?.close();
    const ended = () => new Promise((done) => (orca.exitCode !== null || orca.signalCode !== null ? done() : orca.once("exit", done)));
    orca.kill();
    await bounded(ended(), 5000);
    if (orca.exitCode === null && orca.signalCode === null) orca.kill("SIGKILL");
    const speech = join(tmp, "runtime/speech-dispatcher/pid/speech-dispatcher.pid");
    if (existsSync(speech)) {
        try {
            process.kill(Number(readFileSync(speech, "utf8")));
        } catch {
            // already gone
        }
    }
}
process.exit(status);
