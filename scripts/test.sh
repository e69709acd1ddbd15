#!/usr/bin/env bash
# Builds Wittlet and runs every test (installing what is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default "$@"
