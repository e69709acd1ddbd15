#!/usr/bin/env bash
# The first start of Wittlet as a user meets it, in a real window on a virtual desktop:
#   first_start.sh WITTLET_BINARY pick|cancel
# pick:   no settings yet -> the signature-file chooser opens modally -> the user types the name of
#         a file in the folder shown and presses Enter -> a copy of what the file held is kept
#         beside it, and the question whether its lines become the (empty) fields is answered
#         Yes -> the main window appears and the signature file holds the first signature, the
#         old line first; its frame (title bar and all) is on the screen, with the window manager
#         placing it; Exit from the File menu ends the program and stores the frame's place.
# cancel: the user presses Esc in that chooser -> the failure message appears -> OK ends the
#         program without saving the settings.
set -euo pipefail
binary=$1
mode=$2

root=$(mktemp -d /tmp/wittlet-first-start.XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root"' EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$HOME" "$root/program" "$root/mail"
# The program is the executable and the modules beside it.
cp "$binary" "$(dirname "$binary")"/wittlet-*.so "$root/program/"
printf 'an old signature\r\n' >"$root/mail/sig.txt"
settings=$XDG_CONFIG_HOME/Wittlet/Wittlet.conf

fail() { echo "FAIL: $*"; [ -f "$settings" ] && cat "$settings"; exit 1; }
holds() { printf '%s' "$2" | cmp -s - "$1"; }  # file holds exactly these bytes

. "$(dirname "$0")/lib.sh"  # windows found and keys pressed as a user would

# A window manager decorates the windows as on a desktop (where there is one to run).
if command -v openbox >/dev/null && command -v xprop >/dev/null && command -v xwininfo >/dev/null; then
  openbox >"$root/openbox.log" 2>&1 &
  wm=$!
  trap 'kill "${pid:-}" "$wm" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root"' EXIT
  for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
else
  echo "note: no openbox, xprop or xwininfo: the frame's place is not checked"
fi
# The frame's corner of a window the window manager has decorated: the inside's corner less the
# frame's left and top widths; fails while the window has no frame yet.
frame_corner() {
  local x y extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')
  echo "$((x - ${extents%%,*})) $((y - $(echo "$extents" | cut -d, -f3)))"
}
frame_on_screen() { local c; c=$(frame_corner "$1") || return 1; set -- $c; [ "$1" -ge 0 ] && [ "$2" -ge 0 ]; }

# The chooser starts in the current directory when nothing is stored.
cd "$root/mail"
"$root/program/wittlet" >"$root/wittlet.log" 2>&1 &
pid=$!

chooser=$(wait_window "Select your Email client's signature file") || fail "the chooser did not open"
# A window may take a moment to get the keyboard focus on a busy machine: each step is tried
# again while its window is still there.
if [ "$mode" = cancel ]; then
  message=$(press_for_window "$chooser" Escape "Error in registry setting:") ||
    fail "no failure message"
  for _ in 1 2 3; do
    sleep 0.5
    press "$message" key Return 2>/dev/null || true
    for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null || break
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  grep -q '^VPos=' "$settings" 2>/dev/null && fail "the settings were saved"
  holds "$root/mail/sig.txt" $'an old signature\r\n' || fail "the signature file changed"
  [ -e "$root/mail/sig.txt.before-wittlet" ] && fail "a copy was kept of a file not chosen"
  echo "PASS: cancel at the first chooser ends the program"
  exit 0
fi

question=
for _ in 1 2 3; do
  sleep 0.5
  press "$chooser" key ctrl+a  # whatever an earlier try typed is replaced
  xdotool type --delay 20 "sig.txt"
  xdotool key Return
  question=$(wait_window '^Wittlet$') && break
done
[ -n "$question" ] || fail "no question whether the file's lines become the fields"
holds "$root/mail/sig.txt.before-wittlet" $'an old signature\r\n' || fail "no copy of the old signature"
# Yes is the default button.
main=$(press_for_window "$question" Return "Wittlet version 2.1") ||
  fail "the main window did not appear"
# The old line is field 1 now; a new collection holds one empty quip. The plain signature ends
# its lines the platform's way (LF here).
expected=$'an old signature\n>>  <<\n'
for _ in $(seq 1 50); do holds "$root/mail/sig.txt" "$expected" && break; sleep 0.1; done
holds "$root/mail/sig.txt" "$expected" || fail "signature file holds: $(od -c "$root/mail/sig.txt")"

# Nothing stored, the window stands at the screen's corner: its frame's corner, so the title bar
# with the record counter, minimize and close is on the screen.
if [ -n "${wm:-}" ]; then
  for _ in $(seq 1 50); do frame_on_screen "$main" && break; sleep 0.1; done
  frame_on_screen "$main" ||
    fail "the frame is off the screen: corner $(frame_corner "$main"), $(xwininfo -id "$main" | grep -E 'Absolute|Relative' | tr -s ' ')"
fi

exit_by_menu "$main" "$pid" || fail "Exit did not end the program"
# The place stored is the frame's, where it stood.
if [ -n "${wm:-}" ]; then
  grep -q '^VPos=0$' "$settings" && grep -q '^HPos=0$' "$settings" || fail "the place stored is not the frame's"
fi
grep -q "^Path=$root/mail/\$" "$settings" || fail "the signature directory was not stored"
grep -q '^Name=sig.txt$' "$settings" || fail "the signature name was not stored"
holds "$root/mail/sig.txt.before-wittlet" $'an old signature\r\n' || fail "the copy changed"
echo "PASS: the first start keeps the old signature and writes the first signature into the chosen file"
