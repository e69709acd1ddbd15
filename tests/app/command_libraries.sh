#!/usr/bin/env bash
# What runs for a signature printed for a mail program: the executable names no Qt Gui, Widgets
# or Network library (readelf -d), and a --print-signature run loads none of them (the dynamic
# loader's own record of the files it maps, LD_DEBUG=files) when no window runs. With a window
# running, the command loads the channel (Qt Network) to hand over, and still no Gui or Widgets;
# the window module itself needs no Qt Network either (it loads the channel once it shows).
#   command_libraries.sh WITTLET
set -euo pipefail
wittlet=$1
[ "$(uname -s)" = Linux ] || { echo "SKIP: the loader's records are read on Linux only"; exit 77; }
command -v readelf >/dev/null || { echo "SKIP: readelf (binutils) is not installed"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

root=$(mktemp -d)
window=
cleanup() {
  if [ -n "$window" ]; then kill "$window" 2>/dev/null || true; wait "$window" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT

# The executable's own needs.
readelf -d "$wittlet" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$root/needed"
echo "the executable needs:"; sed 's/^/  /' "$root/needed"
grep -q '^libQt6Core\.so' "$root/needed" || fail "readelf lists no Qt Core: the check reads nothing"
! grep -E '^libQt6(Gui|Widgets|Network|DBus|XcbQpa)\.so' "$root/needed" ||
  fail "the executable needs a Qt library beyond Qt Core"

# The window module loads the channel (Qt Network) only once its window shows: it needs none.
readelf -d "$(dirname "$wittlet")/wittlet-window.so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' \
  >"$root/window-needed"
grep -q '^libQt6Widgets\.so' "$root/window-needed" || fail "readelf lists no Qt Widgets for the window module"
! grep -E '^libQt6Network\.so' "$root/window-needed" ||
  fail "the window module needs Qt Network before its window shows"

# A program directory with a collection, fields and a signature file.
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
program=$root/program
mkdir -p "$program" "$XDG_CONFIG_HOME/Wittlet"
cp "$wittlet" "$(dirname "$wittlet")"/wittlet-*.so "$program/"
printf '[SigFile]\nPath=%s/\nName=sig.txt\n' "$root" >"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf"
printf '%-250s%-250s' 'The first quip.' 'The second quip.' >"$program/quip.dat"
{
  printf '"1","Jan Novak"\r\n'
  for _ in $(seq 2 16); do printf '"0",""\r\n'; done
  printf '"1"\r\n'
} >"$program/fields.dat"

# RUN_NAME, then the command: runs it with the loader recording every file it maps; prints the
# Qt libraries and modules of Wittlet that it mapped, one a line, to RUN_NAME.libs.
loaded() {
  local name=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT="$root/$name.ld" "$@" \
    >"$root/$name.out" 2>"$root/$name.err" || fail "$name: status $? ($(cat "$root/$name.err"))"
  cat "$root/$name".ld.* | sed -n 's/.*file=\([^ ]*\) \[[0-9]*\];.*/\1/p' |
    sed 's|.*/||' | grep -E '^(libQt6|wittlet-)' | LC_ALL=C sort -u >"$root/$name.libs" || true
  echo "$name loads:"; sed 's/^/  /' "$root/$name.libs"
}

loaded alone "$program/wittlet" --print-signature
grep -q 'Jan Novak' "$root/alone.out" || fail "alone: no signature printed"
grep -q '^libQt6Core\.so' "$root/alone.libs" || fail "alone: the loader's record names no Qt Core"
! grep -E '^(libQt6(Gui|Widgets|Network)\.so|wittlet-)' "$root/alone.libs" ||
  fail "with no window running, --print-signature loads more than Qt Core"

# A window instance (offscreen) holds the data directory; the command hands over to it. Its
# start-up writes the signature file: that says it runs.
rm -f "$root/sig.txt"
QT_QPA_PLATFORM=offscreen "$program/wittlet" >"$root/window.log" 2>&1 &
window=$!
for _ in $(seq 1 300); do [ -s "$root/sig.txt" ] && break; kill -0 "$window" || break; sleep 0.1; done
[ -s "$root/sig.txt" ] || fail "the window instance did not start ($(cat "$root/window.log"))"
loaded handed "$program/wittlet" --print-signature --current
grep -q 'Jan Novak' "$root/handed.out" || fail "handed over: no signature printed"
grep -q '^wittlet-channel\.so' "$root/handed.libs" || fail "handed over: the channel was not loaded"
! grep -E '^(libQt6(Gui|Widgets)\.so|wittlet-window)' "$root/handed.libs" ||
  fail "with a window running, --print-signature loads Qt Gui or Widgets"

# A copy of the executable without its modules still prints signatures, and says what is missing
# when a window is wanted, instead of failing in the loader.
kill "$window"; wait "$window" 2>/dev/null || true; window=
bare=$root/bare
mkdir -p "$bare"
cp "$program/wittlet" "$program/quip.dat" "$program/fields.dat" "$bare/"
"$bare/wittlet" --print-signature --current >"$root/bare.out" || fail "bare: status $?"
grep -q 'Jan Novak' "$root/bare.out" || fail "bare: no signature printed"
status=0
# No display: the box that a desktop start shows (window_module_box.sh) would wait for a click.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$bare/wittlet" >"$root/bare.log" 2>&1 || status=$?
cat "$root/bare.log"
[ "$status" -eq 1 ] || fail "bare: a window without its module ends with status $status, not 1"
grep -q 'wittlet-window' "$root/bare.log" || fail "bare: the message does not name the window module"
echo "PASS: the signature command loads Qt Core alone, and the channel only to hand over"
