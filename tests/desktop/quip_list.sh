#!/bin/bash
# The quip list on a real desktop, as a screen reader drives it: Edit > "Quip List…" opens
# "Quips", and typing into "Search" narrows the rows. The accessibility bus (at-spi2-core) runs
# inside the private D-Bus session of the runner; the reader is pyatspi.
# Usage: with-desktop.sh quip_list.sh WITTLET
set -u
cd "$(dirname "$0")"
. ./lib.sh
program=$1
for tool in /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  [ -x "$tool" ] || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

root=$(mktemp -d /tmp/wittlet-quiplist.XXXXXX)
pid=""
fail() {
  echo "FAIL: $*"
  cat "$root/wittlet.log" 2>/dev/null
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}
cleanup() {
  [ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  [ -n "${bus:-}" ] && { kill "$bus" 2>/dev/null; wait "$bus" 2>/dev/null; }
  rm -rf "$root"
}
trap cleanup EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$root/atspi.log" 2>&1 &
bus=$!
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0

# Six quips, padded to records of 250 bytes.
for q in "Apple pie" "Banana split" "Cherry tart" "Apple crumble" "Date loaf" "Elderflower"; do
  printf '%-250s' "$q"
done >"$root/quip.dat"
before=$(md5sum <"$root/quip.dat")
start_with_sig_file "$program" "$root/quip.dat"

/usr/bin/python3 ./quip_list_atspi.py apple "Apple pie" "Apple crumble"
status=$?
[ $status -eq 77 ] && { echo "SKIP: the accessibility bus does not show the program"; exit 77; }
[ $status -eq 0 ] || fail "the quip list did not narrow to the two apples"
quips=$(find_window '^Quips$') || true
[ -n "$quips" ] || fail "no window Quips on the display"
[ "$(md5sum <"$root/program/quip.dat")" = "$before" ] || fail "quip.dat changed by opening and searching"
exit_by_menu "$main" "$pid" || fail "the program did not end"
pid=""
echo "PASS"
