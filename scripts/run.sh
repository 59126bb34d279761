#!/usr/bin/env bash
# Installs what building and running needs, builds the program alone, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
scripts/build.sh run
exec build/run/ui/rescuers
