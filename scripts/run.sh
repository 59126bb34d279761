#!/usr/bin/env bash
# Installs what building and running needs, builds, and starts the program:
#     scripts/run.sh          the desktop program alone (the run preset)
#     scripts/run.sh web      the web edition: builds the site (scripts/web.sh) and serves it on
#                             127.0.0.1, port PORT (8000 unless set), until Ctrl+C
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then
    scripts/setup.sh web
    scripts/web.sh
    port="${PORT:-8000}"
    echo "web: open http://127.0.0.1:$port/"
    exec python3 -u -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
fi
scripts/setup.sh run
scripts/build.sh run
exec build/run/ui/rescuers
