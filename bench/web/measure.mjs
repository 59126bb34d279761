// The web edition's weight and start, in Debian's headless Chromium (a benchmark, not a test):
//
// - weight: every file the network carries on a first visit (the page, what it loads, and what
//   the service worker keeps for offline use), each as a static host sends it compressed
//   (brotli at its highest level, and gzip -9 beside it), summed;
// - start: the time from navigation to the page ready for a first OK (the rules' module loaded
//   and the result box focused), with the processor slowed down as a phone's is (DevTools'
//   CPU throttling), a fresh profile each run, and with the service worker's cache on a second
//   visit.
//
//     node bench/web/measure.mjs [--runs N] [--throttle RATE] [--site FOLDER]
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { launchBrowser, newContext, serveSite, siteFolder } from "../../tests/web/browser/harness.mjs";

const option = (name, fallback) => {
    const at = process.argv.indexOf(`--${name}`);
    return at > 0 ? process.argv[at + 1] : fallback;
};
const runs = Number(option("runs", 15));
const throttle = Number(option("throttle", 4));
const site = option("site", siteFolder);

const server = await serveSite(site);
const browser = await launchBrowser();

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// One visit in a fresh context; the time to ready and the paths the network carried.
async function visit(context, rate) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    await page.goto(server.url);
    await page.waitForSelector("html[data-ready]");
    const ready = await page.evaluate(() => performance.getEntriesByName("rescuers-ready")[0].startTime);
    await cdp.detach();
    return { page, ready };
}

// Weight: what a first visit fetches, the service worker's keeping included.
{
    const context = await newContext(browser);
    const before = server.requests.length;
    const { page } = await visit(context, 1);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForLoadState("networkidle");
    const paths = [...new Set(server.requests.slice(before))].sort();
    let brotli = 0;
    let gzip = 0;
    console.log("first visit, per file (bytes: raw, gzip -9, brotli 11):");
    for (const path of paths) {
        const file = join(site, path.endsWith("/") ? `${path}index.html` : path);
        let body;
        try {
            body = readFileSync(file);
        } catch {
            continue;
        }
        const g = gzipSync(body, { level: 9 }).length;
        const b = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
        gzip += g;
        brotli += b;
        console.log(`  ${path.padEnd(24)} ${String(body.length).padStart(7)} ${String(g).padStart(7)} ${String(b).padStart(7)}`);
    }
    console.log(`first visit: ${paths.length} requests, ${(gzip / 1024).toFixed(1)} KiB with gzip, ${(brotli / 1024).toFixed(1)} KiB with brotli (goal: under 100 KB)`);
    await context.close();
}

// Start: fresh profile each time, then a second visit served by the service worker.
const cold = [];
const warm = [];
for (let run = 0; run < runs; run++) {
    const context = await newContext(browser);
    const first = await visit(context, throttle);
    cold.push(first.ready);
    await first.page.evaluate(() => navigator.serviceWorker.ready);
    await first.page.close();
    const second = await visit(context, throttle);
    warm.push(second.ready);
    await context.close();
}
const fmt = (values) => `median ${median(values).toFixed(0)} ms (min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)})`;
console.log(`navigation to ready for a first OK, CPU ${throttle}x slower, ${runs} runs:`);
console.log(`  first visit:                 ${fmt(cold)}`);
console.log(`  again, from the worker cache: ${fmt(warm)}`);

await browser.close();
server.close();
