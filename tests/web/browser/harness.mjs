// Shared by the browser tests: the built site served on 127.0.0.1 by a small server of the
// test's own, Debian's Chromium started headless through playwright-core (never a browser of
// its own download), and the page's controls found as a user finds them, by role and
// accessible name.
//
// The site folder comes from RESCUERS_SITE (default build/web/site), the browser from
// RESCUERS_CHROMIUM or the first chromium on PATH. Screenshots and other things kept for a look
// go to RESCUERS_WEB_OUT (default build/web/browser-tests).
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

export async function launch(options = {}) {
    const userData = mkdtempSync(join(tmpdir(), "rescuers-chromium-"));
    const context = await chromium.launchPersistentContext(userData, {
        executablePath: findChromium(),
        headless: true,
        args: chromiumFlags,
        acceptDownloads: true,
        locale: "ru-RU",
        viewport: { width: 1280, height: 800 },
        ...options,
    });
    const close = context.close.bind(context);
    context.close = async () => {
        await close();
        rmSync(userData, { recursive: true, force: true });
    };
    return context;
}

// The page opened and ready for a first OK (the rules' module loaded, the result box focused).
export async function openPage(context, url) {
    const page = context.pages()[0] ?? (await context.newPage());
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
