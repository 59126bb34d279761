// The site without a network after one visit (its service worker), installable (its manifest
// and icon, as Chromium judges them), and opened straight from its folder (file://), where no
// service worker is registered.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { join } from "node:path";
import {
    controls,
    exampleLines,
    launchWithProfile,
    newContext,
    openPage,
    siteAndBrowser,
    siteFolder,
} from "./harness.mjs";

const shared = siteAndBrowser();

async function calculates(page) {
    const c = controls(page);
    await c.memo.focus();
    await page.keyboard.press("Enter");
    const lines = (await c.memo.inputValue()).split("\n");
    assert.deepEqual(lines, exampleLines()[0].lines);
}

describe("offline", () => {
    it("opens and calculates without a network after one visit", async () => {
        const context = await newContext(shared.browser);
        const page = await openPage(context, shared.server.url);
        // The service worker is installed and controls the page once it has claimed it.
        await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            if (!navigator.serviceWorker.controller)
                await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done, { once: true }));
        });
        shared.server.offline = true;
        const before = shared.server.requests.length;
        await page.reload();
        await page.waitForSelector("html[data-ready]");
        await calculates(page);
        // The readme too.
        const readme = await context.newPage();
        await readme.goto(`${shared.server.url}readme.html`);
        assert.equal(await readme.locator("html").getAttribute("lang"), "ru");
        assert.equal(shared.server.requests.length - before, shared.server.requests.slice(before).filter((path) => path === "/sw.js").length,
            "nothing but the service worker's own update check went to the network");
        shared.server.offline = false;
        await context.close();
    });

    it("is installable: Chromium finds no fault in its manifest, icon and service worker", async () => {
        const context = await launchWithProfile();
        const page = await openPage(context, shared.server.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        const cdp = await context.newCDPSession(page);
        const manifest = await cdp.send("Page.getAppManifest");
        assert.deepEqual(manifest.errors, []);
        const parsed = JSON.parse(manifest.data);
        assert.equal(parsed.name, await page.title());
        assert.ok(parsed.icons.some((icon) => icon.sizes === "512x512"));
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors, []);
        await context.close();
    });
});

describe("from its folder", () => {
    it("opens from file://, calculates, and registers no service worker", async () => {
        const context = await newContext(shared.browser);
        const page = await openPage(context, pathToFileURL(join(siteFolder, "index.html")).href);
        await calculates(page);
        assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
        await context.close();
    });
});
