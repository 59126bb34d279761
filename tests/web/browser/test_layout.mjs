// The page on a phone and on a desktop screen, light and dark, at 100 % and 200 % zoom: nothing
// cut off or needing a sideways scroll, the window's layout from 450 CSS pixels, touch targets
// of at least 44 x 44 pixels below that, and no violation that axe-core finds, also with the
// list open and with a box open. The screenshots are kept for a look.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { controls, newContext, openPage, outFolder, root, siteAndBrowser } from "./harness.mjs";

const axeSource = readFileSync(createRequire(join(root, "web/package.json")).resolve("axe-core/axe.min.js"), "utf8");

const shared = siteAndBrowser();

// axe-core's WCAG 2.2 A and AA rules and its best practices on the page as it stands.
async function axeViolations(page) {
    await page.evaluate(axeSource);
    const result = await page.evaluate(() =>
        window.axe.run(document, { resultTypes: ["violations"], runOnly: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"] }),
    );
    return result.violations.map((violation) => `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target.join(" ")).join(", ")})`);
}

// Every visible element's box that reaches past the viewport's sides, or text cut by its box.
async function cutOff(page) {
    return page.evaluate(() => {
        const width = document.documentElement.clientWidth;
        const problems = [];
        if (document.documentElement.scrollWidth > width) problems.push(`the page is ${document.documentElement.scrollWidth} px wide in ${width}`);
        for (const element of document.querySelectorAll("body *")) {
            const style = getComputedStyle(element);
            if (style.display === "none" || style.visibility === "hidden" || element.closest(".hidden, [hidden], dialog:not([open])")) continue;
            const box = element.getBoundingClientRect();
            if (box.width === 0 && box.height === 0) continue;
            if (box.left < -0.5 || box.right > width + 0.5) problems.push(`${element.id || element.tagName} spans ${box.left}..${box.right}`);
            if (["INPUT", "BUTTON", "LABEL", "A"].includes(element.tagName) || element.getAttribute("role") === "combobox") {
                if (element.scrollWidth > element.clientWidth + 1 && style.overflowX !== "visible")
                    problems.push(`${element.id || element.tagName} cuts its text (${element.scrollWidth} in ${element.clientWidth})`);
            }
        }
        return problems;
    });
}

async function targetsUnder44(page) {
    return page.evaluate(() =>
        [...document.querySelectorAll('input, button, [role="combobox"], [role="menuitem"], [role="option"], .arrow')]
            .filter((element) => !element.closest("[hidden], dialog:not([open])"))
            .map((element) => [element.id || element.className || element.textContent, element.getBoundingClientRect()])
            .filter(([, box]) => box.width < 44 || box.height < 44)
            .map(([name, box]) => `${name}: ${box.width} x ${box.height}`),
    );
}

async function filled(page) {
    await page.keyboard.press("Enter");
}

describe("the layout", () => {
    for (const [width, height, zoom] of [
        [320, 640, 1],
        [1280, 800, 1],
        [640, 400, 2], // 1280 x 800 at 200 %
        [320, 640, 2], // a phone at 200 %: 160 CSS pixels
    ]) {
        for (const scheme of ["light", "dark"]) {
            const name = `${width}x${height}${zoom > 1 ? `@${zoom * 100}%` : ""}-${scheme}`;
            it(`${name}: nothing cut off, the right layout, no axe violation`, async () => {
                const context = await newContext(shared.browser, {
                    viewport: { width: width / zoom, height: height / zoom },
                    deviceScaleFactor: zoom,
                    colorScheme: scheme,
                    hasTouch: width / zoom < 450,
                });
                const page = await openPage(context, shared.server.url);
                const c = controls(page);
                await filled(page);
                assert.deepEqual(await cutOff(page), [], "nothing cut off");
                const narrow = width / zoom < 450;
                if (narrow) {
                    assert.deepEqual(await targetsUnder44(page), [], "touch targets of 44 x 44 pixels");
                    // A tap on an arrow is one step, as a click is.
                    await page.locator("#Row3 .arrow.up").tap();
                    assert.equal(await c.load.inputValue(), "26");
                    // The field has the focus without the on-screen keyboard, until its text is
                    // touched.
                    assert.equal(await c.load.getAttribute("inputmode"), "none");
                    await c.load.tap();
                    assert.equal(await c.load.getAttribute("inputmode"), "numeric");
                    await c.memo.focus();
                } else {
                    // The window's places: OK at 248, 48 in the client area, 81 x 33.
                    const form = await page.locator("#Form1").boundingBox();
                    const ok = await c.ok.boundingBox();
                    assert.deepEqual([ok.x - form.x, ok.y - form.y, ok.width, ok.height], [248, 48, 81, 33]);
                }
                assert.deepEqual(await axeViolations(page), [], "axe finds nothing");
                await page.screenshot({ path: join(outFolder, `page-${name}.png`), fullPage: true });
                // The list open, then a box open.
                await c.list.click();
                if (narrow) assert.deepEqual(await targetsUnder44(page), [], "entries of 44 pixels");
                assert.deepEqual(await axeViolations(page), [], "axe finds nothing with the list open");
                await page.keyboard.press("Escape");
                // The error box of a save whose write fails, the larger of the two boxes.
                await page.evaluate(() => {
                    window.showSaveFilePicker = async () => ({
                        createWritable: async () => ({
                            write: async () => {
                                throw new DOMException("The file could not be written: the disk is full", "QuotaExceededError");
                            },
                            close: async () => {},
                            abort: async () => {},
                        }),
                    });
                });
                await c.save.click();
                await c.box.waitFor();
                assert.deepEqual(await cutOff(page), [], "nothing of the box cut off");
                assert.deepEqual(await axeViolations(page), [], "axe finds nothing with a box open");
                await page.screenshot({ path: join(outFolder, `page-${name}-box.png`) });
                await context.close();
            });
        }
    }
});
