#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, window and end-to-end).
# Usage: scripts/test.sh [preset]     presets: dev (default), ci (warnings are errors), asan
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
scripts/setup.sh
scripts/build.sh "$preset"
ctest --preset "$preset"
