#!/usr/bin/env bash
# Builds Wittlet (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default --target wittlet
exec build/bin/wittlet "$@"
