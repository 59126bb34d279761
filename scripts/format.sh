#!/usr/bin/env bash
# Formats every C++ file of the repository with the project's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
clang-format -i $(git ls-files '*.cpp' '*.h')
