// Shared by the browser tests: the built site served on 127.0.0.1 by a small server of the
// test's own, Debian's Chromium started headless through playwright-core (never a browser of
// its own download), and the page's controls found as a user finds them, by role and
// accessible name.
//
// The site folder comes from RESCUERS_SITE (default build/web/site), the browser from
// RESCUERS_CHROMIUM or the first chromium on PATH. Screenshots and other things kept for a look
// go to RESCUERS_WEB_OUT (default build/web/browser-tests).
import { after, before } from "node:test";
import { createServer } from "node:http";
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../../..");
// playwright-core and axe-core are the page's npm packages (web/package.json).
const webRequire = createRequire(join(root, "web/package.json"));
const { chromium } = webRequire("playwright-core");

export const siteFolder = resolve(process.env.RESCUERS_SITE ?? join(root, "build/web/site"));
export const outFolder = resolve(process.env.RESCUERS_WEB_OUT ?? join(root, "build/web/browser-tests"));
mkdirSync(outFolder, { recursive: true });

export function findChromium() {
    if (process.env.RESCUERS_CHROMIUM) return process.env.RESCUERS_CHROMIUM;
    for (const folder of (process.env.PATH ?? "").split(delimiter)) {
        for (const name of ["chromium", "chromium-browser"]) {
            const candidate = join(folder, name);
            try {
                accessSync(candidate, constants.X_OK);
                return candidate;
            } catch {
                // not here
            }
        }
    }
    throw new Error("no chromium on PATH: install Debian's chromium or set RESCUERS_CHROMIUM");
}

// The flags this machine's Chromium needs to stay off the network and quiet; the sandbox is
// left on except for root, where Chromium will not start with it.
export const chromiumFlags = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
];

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
};

// Serves the site folder on 127.0.0.1 at a free port. `server.offline = true` makes it answer
// every request with a refused connection's stand-in (the socket closed), as with no network.
export async function serveSite(folder = siteFolder) {
    const requests = [];
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        requests.push(path);
        if (server.offline) {
            request.socket.destroy();
            return;
        }
        let file = normalize(join(folder, path));
        if (!file.startsWith(folder + sep) && file !== folder) {
            response.writeHead(403).end();
            return;
        }
        try {
            if (statSync(file).isDirectory()) file = join(file, "index.html");
            const body = readFileSync(file);
            response.writeHead(200, {
                "Content-Type": types[extname(file)] ?? "application/octet-stream",
                "Cache-Control": "no-cache",
            });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    server.offline = false;
    server.requests = requests;
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    server.url = `http://127.0.0.1:${server.address().port}/`;
    return server;
}

// For one test file: the site served and the browser started before its tests, both ended
// after them. The object's `server` and `browser` are there once the tests run.
export function siteAndBrowser() {
    const shared = {};
    before(async () => {
        shared.server = await serveSite();
        shared.browser = await launchBrowser();
    });
    after(async () => {
        await shared.browser?.close();
        shared.server?.close();
    });
    return shared;
}

// Debian's Chromium, headless; playwright-core gives it a new empty profile of its own.
export async function launchBrowser() {
    return chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumFlags });
}

// A browser with a profile of its own in a new empty folder, as a user's (not incognito: an app
// is installed only from such a profile), removed when it is closed.
export async function launchWithProfile(options = {}) {
    const profile = mkdtempSync(join(tmpdir(), "rescuers-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: findChromium(),
        headless: true,
        args: chromiumFlags,
        locale: "ru-RU",
        ...options,
    });
    const close = context.close.bind(context);
    context.close = async () => {
        await close();
        rmSync(profile, { recursive: true, force: true });
    };
    return context;
}

// A fresh browser context (no cache, no service worker, no storage) in Russian, with downloads
// kept for the test.
export async function newContext(browser, options = {}) {
    return browser.newContext({
        acceptDownloads: true,
        locale: "ru-RU",
        viewport: { width: 1280, height: 800 },
        ...options,
    });
}

// The page opened and ready for a first OK (the rules' module loaded, the result box focused).
export async function openPage(context, url) {
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector("html[data-ready]");
    return page;
}

// The window's controls by role and accessible name, with the window's texts.
export function windowTexts() {
    const texts = {};
    for (const line of readFileSync(join(root, "tests/data/texts.txt"), "utf8").split("\n")) {
        const match = /^(\w+) "(.*)"$/.exec(line);
        if (match) texts[match[1]] = match[2].replace(/\\n/g, "\n");
    }
    return texts;
}
const texts = windowTexts();
export function controls(page) {
    return {
        memo: page.getByRole("textbox", { name: texts.Memo1Name, exact: true }),
        height: page.getByRole("spinbutton", { name: texts.Label1, exact: true }),
        mass: page.getByRole("spinbutton", { name: texts.Label2, exact: true }),
        load: page.getByRole("spinbutton", { name: texts.Label3, exact: true }),
        ok: page.getByRole("button", { name: texts.BitBtn1Caption, exact: true }),
        list: page.getByRole("combobox", { name: texts.ComboBox1Name, exact: true }),
        option: (name) => page.getByRole("option", { name, exact: true }),
        save: page.getByRole("menuitem", { name: texts.N1Caption, exact: true }),
        quickSave: page.getByRole("menuitem", { name: texts.N3Caption, exact: true }),
        about: page.getByRole("menuitem", { name: texts.About1Caption, exact: true }),
        box: page.getByRole("alertdialog", { name: "rescuers", exact: true }),
        messageBox: page.getByRole("dialog", { name: "rescuers", exact: true }),
    };
}

// Whether the control a locator finds has the keyboard focus.
export async function hasFocus(locator) {
    return locator.evaluate((element) => element === document.activeElement);
}

// The golden rows (tests/golden/calculations.tsv) that the window's fields can hold: the
// character's index, the three numbers, the separator and the six lines (or the error).
export function goldenRows() {
    const lines = readFileSync(join(root, "tests/golden/calculations.tsv"), "utf8").split("\n");
    const header = lines.findIndex((line) => line.startsWith("character\t"));
    const columns = lines[header].split("\t");
    const at = (name) => columns.indexOf(name);
    return lines
        .slice(header + 1)
        .filter((line) => line !== "")
        .map((line) => {
            const cells = line.split("\t");
            return {
                character: Number(cells[at("character")]),
                h: Number(cells[at("h")]),
                m: Number(cells[at("m")]),
                l: Number(cells[at("l")]),
                separator: cells[at("separator")],
                error: cells[at("error")],
                lines: [1, 2, 3, 4, 5, 6].map((n) => cells[at(`line${n}`)]).filter((text) => text !== ""),
            };
        })
        .filter((row) => row.h >= 140 && row.h <= 230 && row.m >= 30 && row.m <= 170 && row.l >= 20 && row.l <= 200);
}

// The desktop program's report bytes for result lines: each line in code page 1251 followed by
// CR LF. Encoded here by the inverse of the platform's own 1251 decoder, apart from the page's
// code.
const cp1251 = new Map();
{
    const decoder = new TextDecoder("windows-1251");
    for (let byte = 0; byte < 256; byte++) cp1251.set(decoder.decode(Uint8Array.of(byte)), byte);
}
export function desktopReport(lines) {
    const bytes = [];
    for (const line of lines) {
        for (const character of line) {
            const byte = cp1251.get(character);
            if (byte === undefined) throw new Error(`${JSON.stringify(character)} is not in code page 1251`);
            bytes.push(byte);
        }
        bytes.push(13, 10);
    }
    return Buffer.from(bytes);
}

// The example lines of tests/data/example_lines.txt: "[CHARACTER H M L]" and its six lines,
// with "," as the separator.
export function exampleLines() {
    const examples = [];
    for (const line of readFileSync(join(root, "tests/data/example_lines.txt"), "utf8").split("\n")) {
        const head = /^\[(.+) (\d+) (\d+) (\d+)\]$/.exec(line);
        if (head) examples.push({ character: head[1], h: head[2], m: head[3], l: head[4], lines: [] });
        else if (line !== "" && !line.startsWith("#") && examples.length > 0) examples.at(-1).lines.push(line);
    }
    return examples;
}

// An access key as a keyboard gives it: Alt down, the letter's key with its character, Alt up.
// (The browser takes access keys from the character event, which a key press through
// playwright leaves out when Alt is held.)
export async function pressAccessKey(page, letter) {
    const cdp = await page.context().newCDPSession(page);
    const key = { modifiers: 1, key: letter, code: `Key${letter.toUpperCase()}`, windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0) };
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...key });
    await cdp.send("Input.dispatchKeyEvent", { type: "char", text: letter, unmodifiedText: letter, ...key });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
    await cdp.detach();
}
