#!/usr/bin/env bash
# The ends of Wittlet that the system brings about, on a real desktop (run by with-desktop.sh):
#   lifetime.sh WITTLET_BINARY sigterm|second|display
# sigterm: the user edits a field and the quip box; SIGTERM ends the program with status 0 and
#          the edits and the settings are on disk.
# second:  the first start waits hidden in the tray; a second start ends with status 0 and the
#          first shows its window; an edit made there is on disk after both ended.
# display: the program runs on a display of its own; the display goes away after an edit; the
#          edits and the settings are on disk, and every field and quip not edited is byte for
#          byte as it was (the save runs in the exit handler, after the C++ statics built late
#          are gone: MALLOC_PERTURB_ makes a use of one show).
set -euo pipefail
binary=$1
mode=$2

root=$(mktemp -d /tmp/wittlet-lifetime.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$root"; }
trap cleanup EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
program=$root/program
mkdir -p "$HOME" "$program" "$XDG_CONFIG_HOME/Wittlet"
# The program is the executable and the modules beside it.
cp "$binary" "$(dirname "$binary")"/wittlet-*.so "$program/"
settings=$XDG_CONFIG_HOME/Wittlet/Wittlet.conf
{
  printf '[SigFile]\nPath=%s/\nName=sig.txt\n' "$program"
  [ "$mode" = second ] && printf '[Options]\nWittletStartMin=1\nTaskBar=False\n'
} >"$settings"
fields=""
for n in $(seq 1 16); do fields+="\"1\",\"Field $n\""$'\r\n'; done
printf '%s"1"\r\n' "$fields" >"$program/fields.dat"
records=5
if [ "$mode" = display ]; then
  for n in $(seq 1 $records); do printf '%-250s' "Quip number $n here"; done >"$program/quip.dat"
  cp "$program/quip.dat" "$root/quip.before"
fi

fail() { echo "FAIL: $*"; cat "$root/wittlet.log" 2>/dev/null || true; exit 1; }
. "$(dirname "$0")/lib.sh"
wait_end() {  # pid -> its exit status, once it ended (at most 30 s)
  for _ in $(seq 1 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && return 124
  wait "$1"
}
# Field 1 is the top row of the window's inside, the quip box in the middle, between the eighth
# and the ninth row (the rows, and the window, grow with the font); the menu bar above them is
# 20 to 30 pixels high. Each edit goes to the end of its box.
edit() {  # window id
  local height
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool mousemove --window "$1" 200 40 click 1
  # Keys by their names: "type" may remap a key code for a character on a display whose
  # keyboard map is still being set up, and a character then arrives as another.
  xdotool key --delay 20 End space e d i t e d
  height=$(xdotool getwindowgeometry "$1" | awk -F'[x ]+' '/Geometry/ {print $NF}')
  xdotool mousemove --window "$1" 200 $((height / 2 + 12)) click 1
  xdotool key --delay 20 End t y p e d space q u i p
  sleep 0.5  # the last keys reach the program before its end
}
saved() {  # the edits and the settings are on disk
  grep -q 'Field 1 edited' "$program/fields.dat" || fail "the field was not saved: $(cat "$program/fields.dat")"
  head -c 250 "$program/quip.dat" | grep -q 'typed quip' || fail "the quip was not saved"
  grep -q '^TimeDelay=60000' "$settings" || fail "the settings were not saved: $(cat "$settings")"
}

if [ "$mode" = display ]; then
  display=$((${DISPLAY#:} + 1))
  while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
  Xvfb :$display -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  export DISPLAY=:$display
  for _ in $(seq 1 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # A first xdotool call settles the new server's keyboard map before the program reads it.
  xdotool key --clearmodifiers shift >/dev/null 2>&1 || true
fi

[ "$mode" = display ] && export MALLOC_PERTURB_=85
"$program/wittlet" >"$root/wittlet.log" 2>&1 &
pid=$!
pids+=("$pid")

case $mode in
sigterm)
  main=$(wait_window "Wittlet version 2.1") || fail "the main window did not appear"
  edit "$main"
  kill -TERM "$pid"
  status=0; wait_end "$pid" || status=$?
  [ "$status" = 0 ] || fail "SIGTERM ended the program with status $status"
  saved
  echo "PASS: SIGTERM saves the edits and the settings"
  ;;
second)
  for _ in $(seq 1 100); do [ -s "$program/sig.txt" ] && break; sleep 0.1; done
  [ -s "$program/sig.txt" ] || fail "the first start did not write its signature"
  xdotool search --onlyvisible --name "Wittlet version" >/dev/null 2>&1 && fail "the window showed at start"
  status=0; timeout 10 "$program/wittlet" >"$root/second.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "the second start ended with status $status: $(cat "$root/second.log")"
  main=$(wait_window "Wittlet version 2.1") || fail "the first did not show its window"
  kill -0 "$pid" || fail "the first ended"
  edit "$main"
  kill -TERM "$pid"
  status=0; wait_end "$pid" || status=$?
  [ "$status" = 0 ] || fail "the first ended with status $status"
  saved
  echo "PASS: a second start hands over to the first, which shows its window and saves"
  ;;
display)
  main=$(wait_window "Wittlet version 2.1") || fail "the main window did not appear"
  edit "$main"
  kill "$xvfb"
  status=0; wait_end "$pid" || status=$?
  [ "$status" = 124 ] && fail "the program did not end with its display"
  [ "$status" = 0 ] || fail "the program ended with status $status at the end of its display"
  # On a display of its own the keyboard map may still change while keys come (a character
  # then arrives as another): what counts is that the edits, whatever arrived, were saved, and
  # that nothing else changed. No character the program keeps is 0x1A.
  grep -q $'\x1a' "$program/fields.dat" && fail "the fields file holds 0x1A: $(od -c "$program/fields.dat")"
  grep -q $'\x1a' "$program/quip.dat" && fail "quip.dat holds 0x1A: $(od -c "$program/quip.dat")"
  printf '%s"1"\r\n' "$fields" | tail -n +2 | cmp - <(tail -n +2 "$program/fields.dat") ||
    fail "fields not edited changed: $(od -c "$program/fields.dat")"
  line1=$(head -n 1 "$program/fields.dat")
  [ "$line1" != $'"1","Field 1"\r' ] || fail "the field was not saved"
  case $line1 in '"1","Field 1'*$'"\r') ;; *) fail "field 1 is not the edited one: $line1" ;; esac
  [ "$(stat -c %s "$program/quip.dat")" = $((records * 250)) ] || fail "quip.dat changed its size"
  changed=0
  for n in $(seq 1 $records); do
    record() { dd if="$1" bs=250 skip=$((n - 1)) count=1 2>/dev/null; }
    cmp -s <(record "$root/quip.before") <(record "$program/quip.dat") && continue
    changed=$((changed + 1))
    record "$program/quip.dat" | grep -q "^Quip number $n here" || fail "record $n is not the edited one: $(record "$program/quip.dat")"
  done
  [ "$changed" = 1 ] || fail "$changed records changed, the edited one alone should have"
  grep -q '^TimeDelay=60000' "$settings" || fail "the settings were not saved: $(cat "$settings")"
  echo "PASS: the end of the display saves the edits and the settings and nothing else changes"
  ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
