// Builds the page into a site folder: the page's modules bundled and minified into app.js (with
// the rules' module that web/src/rules.ts loads, RESCUERS_RULES_MODULE), the service worker into sw.js with the list of
// the site's files, index.html and the manifest with the window's texts put in, the style sheet
// minified, the readme page, and the program's icon from its SVG source.
//
//     node web/build.mjs SITE_FOLDER
//
// The output depends only on the sources: no time stamp, no absolute path, files in a fixed
// order.
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const web = dirname(fileURLToPath(import.meta.url));
const root = resolve(web, "..");
const site = resolve(process.argv[2] ?? join(root, "build/web/site"));
// The rules' module that web/src/rules.ts imports (built by scripts/web.sh's web_module).
const rulesModule = resolve(process.env.RESCUERS_RULES_MODULE ?? join(root, "build/web/web/wasm/rescuers_rules.js"));
mkdirSync(site, { recursive: true });

// The window's texts, as tests/data/texts.txt gives them (kept equal to ui/Texts.h).
const texts = Object.fromEntries(
    readFileSync(join(root, "tests/data/texts.txt"), "utf8")
        .split("\n")
        .map((line) => /^(\w+) "(.*)"$/.exec(line))
        .filter((match) => match !== null)
        .map((match) => [match[1], match[2]]),
);
const escapeHtml = (text) =>
    text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
const fill = (template, escape) =>
    template.replace(/\{\{(\w+)\}\}/g, (_, key) => {
        if (!(key in texts)) throw new Error(`no text ${key} in tests/data/texts.txt`);
        return escape(texts[key]);
    });

const common = {
    bundle: true,
    minify: true,
    format: "esm",
    target: ["es2020"],
    legalComments: "none",
    charset: "utf8",
    logLevel: "warning",
    absWorkingDir: web,
};
await esbuild.build({
    ...common,
    entryPoints: ["src/main.ts"],
    format: "iife",
    outfile: join(site, "app.js"),
    alias: { "rescuers-rules-wasm": rulesModule },
    // The module's loader has code for Node too, which the page never runs.
    platform: "browser",
    external: ["fs", "path", "crypto", "url", "module"],
});
await esbuild.build({
    ...common,
    entryPoints: ["style.css"],
    outfile: join(site, "style.css"),
});

// The fields' row, written once in index.html between "<!-- field" and "<!-- /field -->", is
// written out for each field, N its number.
const fieldRows = (html) =>
    html.replace(/ *<!-- field:[^]*?-->\n([^]*?) *<!-- \/field -->\n/, (_, row) =>
        [1, 2, 3].map((n) => row.replace(/(Row|Label|SpinEdit)N\b/g, `$1${n}`)).join(""),
    );
writeFileSync(join(site, "index.html"), fill(fieldRows(readFileSync(join(web, "index.html"), "utf8")), escapeHtml));
writeFileSync(
    join(site, "manifest.webmanifest"),
    fill(readFileSync(join(web, "manifest.webmanifest"), "utf8"), (text) => JSON.stringify(text).slice(1, -1)),
);
copyFileSync(join(web, "readme.html"), join(site, "readme.html"));
for (const picture of ["mainicon.svg", "check.svg"]) {
    copyFileSync(join(root, "ui/resources", picture), join(site, picture));
}
for (const size of [192, 512]) {
    execFileSync("rsvg-convert", [
        "-w", String(size), "-h", String(size),
        "-o", join(site, `icon-${size}.png`),
        join(root, "ui/resources/mainicon.svg"),
    ]);
}

// The service worker keeps every file of the site but itself and the large icon, which only an
// installation asks for (and the browser keeps then); its cache is named by the files' digest,
// so that a new build replaces the old cache.
const files = readdirSync(site)
    .filter((file) => file !== "sw.js" && file !== "icon-512.png")
    .sort();
const digest = createHash("sha256");
for (const file of files) {
    digest.update(file);
    digest.update("\0");
    digest.update(readFileSync(join(site, file)));
}
await esbuild.build({
    ...common,
    entryPoints: ["src/sw.ts"],
    outfile: join(site, "sw.js"),
    format: "iife",
    define: {
        SITE_FILES: JSON.stringify(["./", ...files]),
        SITE_DIGEST: JSON.stringify(digest.digest("hex").slice(0, 16)),
    },
});
