#!/usr/bin/env bash
# Builds the web edition into build/web/site/: its index.html and everything it loads.
#     scripts/web.sh [--build DIR] [SITE_FOLDER]
# Two steps, one function each: the rules' WebAssembly module (web_module), then the page that
# bundles it (web_page). The module is built in the `web` preset's folder, build/web, or in DIR.
# Run scripts/setup.sh web first on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$PWD/build/web"
if [ "${1:-}" = --build ]; then
    build="$(realpath -m "$2")"
    shift 2
fi
site="$(realpath -m "${1:-build/web/site}")"

# The rules' module: web/wasm built by the `web` preset (Debian's emscripten) into
# $build/web/wasm/rescuers_rules.js, one file with the WebAssembly inside. The page's bundling
# imports it as "rescuers-rules-wasm" (web/src/rules.ts), from the path in RESCUERS_RULES_MODULE.
web_module() {
    cmake --preset web -B "$build" >/dev/null
    nice cmake --build "$build"
    RESCUERS_RULES_MODULE="$build/web/wasm/rescuers_rules.js"
    export RESCUERS_RULES_MODULE
}

# The page: web/src bundled with the rules' wrapper (web/src/rules.ts) by web/build.mjs, with
# the npm packages of web/package-lock.json (installed with `npm ci` when the lock file and the
# installed packages differ; no browser is downloaded).
web_page() {
    local lock stamp=web/node_modules/.installed-lock
    lock=$(sha256sum web/package-lock.json)
    if [ "$(cat "$stamp" 2>/dev/null)" != "$lock" ]; then
        (cd web && npm ci --no-audit --no-fund --loglevel=error)
        echo "$lock" >"$stamp"
    fi
    rm -rf "$site"
    mkdir -p "$site"
    node web/build.mjs "$site"
}

web_module
web_page
echo "web: the site is in $site"
