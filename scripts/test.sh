#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, window and end-to-end).
# Usage: scripts/test.sh [preset]     presets: dev, ci (warnings are errors), asan
# Without a preset: dev, or ci when run by CI (CI=true), so that CI treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
default=dev
if [ "${CI:-}" = true ]; then default=ci; fi
preset="${1:-$default}"
scripts/setup.sh
scripts/build.sh "$preset"
ctest --preset "$preset"
