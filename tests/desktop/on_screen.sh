#!/usr/bin/env bash
# Every window wholly on the screen at twice the scale, on a 1920 x 1080 screen with a window
# manager (openbox) and the tray's panel: the main window and the quip list with places stored
# at the normal scale beyond what this scale shows, and the help window, whose first size is
# taller than the screen at this scale. Each window's frame, as the window manager drew it, lies
# within the screen.
#   with-desktop.sh --screen 1920x1080 on_screen.sh WITTLET_BINARY [SHOT-PREFIX]
# With a second argument the desktop is photographed with each window (imagemagick's import).
set -u
binary=$1
shot=${2:-}
command -v openbox >/dev/null || { echo "SKIP: openbox is not installed (scripts/deps.sh test)"; exit 77; }

root=$(mktemp -d /tmp/wittlet-on-screen.XXXXXX)
pid=""
wm=""
cleanup() {
  [ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  [ -n "$wm" ] && { kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; }
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$root/wittlet.log" 2>/dev/null; show_windows; exit 1; }
. "$(dirname "$0")/lib.sh"

openbox >"$root/openbox.log" 2>&1 &
wm=$!
poll 300 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null || fail "openbox did not start"

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')

# The frame of a window as the window manager drew it: left top right bottom, in the screen's
# pixels; fails until the window manager has framed it.
frame_of() {
  local extents x y w h
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r l r t b <<<"$extents"
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}
# Name, window id: the window's frame lies within the screen.
on_screen() {
  local frame
  frame=$(poll 100 frame_of "$2") || frame=$(frame_of "$2") || fail "$1 was never framed"
  read -r fl ft fr fb <<<"$frame"
  echo "$1: frame $fl,$ft to $fr,$fb on a screen of ${screen_w}x$screen_h"
  [ "$fl" -ge 0 ] && [ "$ft" -ge 0 ] && [ "$fr" -le "$screen_w" ] && [ "$fb" -le "$screen_h" ] ||
    fail "$1 leaves the screen"
  [ -z "$shot" ] || import -window root "$shot-$1.png" || echo "note: no screenshot taken"
}

# Places of a session at the normal scale, near the bottom right of this screen: at twice the
# scale, twips of the window's pixels would put them far beyond it.
settings_more=$(printf '[Options]\nVPos=9990\nHPos=9990\n[QuipList]\nLeft=18000\nTop=9000\nWidth=9000\nHeight=6750\n')
export QT_SCALE_FACTOR=2
start_with_sig_file "$binary"
on_screen main "$main"
quips=$(press_for_window "$main" ctrl+l '^Quips$') || fail "Ctrl+L showed no quip list"
on_screen quips "$quips"
help=$(press_for_window "$main" F1 '^Wittlet Help$') || fail "F1 showed no help window"
on_screen help "$help"
exit_by_menu "$main" "$pid" || fail "Exit did not end the program"
pid=""
echo "PASS: every window opens wholly on the screen at twice the scale"
