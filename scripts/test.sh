#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, window, end-to-end and the web
# edition's).
# Usage: scripts/test.sh [preset]     presets: dev, ci (warnings are errors), asan, and quick:
# the dev build without the proof over every input, the end-to-end and the package tests.
# Without a preset: dev, or ci when run by CI (CI=true), so that CI treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
default=dev
if [ "${CI:-}" = true ]; then default=ci; fi
preset="${1:-$default}"
build="$preset"
if [ "$preset" = quick ]; then build=dev; fi
scripts/setup.sh test web
scripts/build.sh "$build"
ctest --preset "$preset"
