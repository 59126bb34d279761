#!/usr/bin/env bash
# Builds the web edition into build/web/site/: its index.html and everything it loads.
# Usage: scripts/web.sh [SITE_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
site="${1:-build/web/site}"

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

web_page
echo "web: the site is in $site"
