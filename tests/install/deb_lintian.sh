#!/usr/bin/env bash
# lintian, Debian's own package checker, finds no error and no warning in the package that cpack
# builds from the install rules. Skipped where lintian is not installed (scripts/deps.sh test).
#   deb_lintian.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

for tool in cpack lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
root=$(mktemp -d /tmp/wittlet-lintian.XXXXXX)
trap 'rm -rf "$root"' EXIT

(cd "$root" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$root/out" \
  >"$root/cpack.log" 2>&1) || { cat "$root/cpack.log"; exit 1; }
deb=$(find "$root/out" -maxdepth 1 -name 'wittlet_*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$root/cpack.log"; echo "FAIL: cpack made no wittlet_*.deb"; exit 1; }
echo "built $(basename "$deb")"

# Every tag of level warning or above fails; lintian's informational tags are printed.
status=0
lintian --display-info --fail-on error,warning "$deb" >"$root/lintian.log" 2>&1 || status=$?
cat "$root/lintian.log"
[ "$status" -eq 0 ] || { echo "FAIL: lintian reports errors or warnings (status $status)"; exit 1; }
grep -E '^[EW]: ' "$root/lintian.log" && { echo "FAIL: lintian reports errors or warnings"; exit 1; }
echo "PASS: lintian finds no error and no warning in $(basename "$deb")"
