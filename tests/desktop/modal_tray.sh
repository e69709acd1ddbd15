#!/usr/bin/env bash
# A dialog open while the main window goes to the tray, on a virtual desktop with a window
# manager and a tray:
#   modal_tray.sh WITTLET_BINARY prompt|chooser|timedelay
# prompt:    "Go to record number" (Ctrl+G) waits, modal;
# chooser:   Options > Sent file > "Define Sent file" waits, modal;
# timedelay: "Set the Time Delay" is open, modeless.
# The user minimizes the main window: it goes to the tray, the window manager minimizes the
# dialog with it. A double click on the tray icon brings the main window back with the dialog
# over it; then the icon's menu "Exit Wittlet" ends the program with its settings saved.
set -euo pipefail
binary=$1
mode=$2
for tool in openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/desktop/lib.sh
. "$here/lib.sh"

root=$(mktemp -d /tmp/wittlet-modal-tray.XXXXXX)
pids=()
cleanup() {
  kill "${pid:-}" 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  [ -n "${WITTLET_KEEP:-}" ] && echo "kept $root" || rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -n "${WITTLET_SHOTS:-}" ] && import -window root "$WITTLET_SHOTS/modal-tray-$mode-fail.png" 2>/dev/null
  cat "$root/wittlet.log" 2>/dev/null
  show_windows
  exit 1
}

openbox >"$root/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

shown() { [ -n "$(find_window "$1")" ]; }

printf '%-250s%-250s%-250s' "First quip" "Second quip" "Third quip" >"$root/quips.dat"
start_with_sig_file "$binary" "$root/quips.dat"
settings=$XDG_CONFIG_HOME/Wittlet/Wittlet.conf
poll 100 has_tray_icon || fail "no tray icon"

# Opens the dialog of the mode; its title as a window name pattern.
case $mode in
prompt) title='^Go to record number$' ;;
chooser) title="^Select your Email client's sent file$" ;;
timedelay) title='^Set the Time Delay$' ;;
*) echo "usage: $0 BINARY prompt|chooser|timedelay" >&2; exit 2 ;;
esac
open_dialog() {
  case $mode in
  prompt) press "$main" key ctrl+g ;;
  # Options, then its fourth item (Sent file) or its sixth (Timer), the submenu's second item.
  chooser) press "$main" key alt+o; sleep 0.3; xdotool key Down Down Down Right Down Return ;;
  timedelay) press "$main" key alt+o; sleep 0.3; xdotool key Down Down Down Down Down Right Down Return ;;
  esac
}
dialog=""
for _ in 1 2 3; do
  sleep 0.5
  open_dialog || true
  dialog=$(wait_window "$title") && break
  xdotool key Escape Escape
done
[ -n "$dialog" ] || fail "the dialog did not open"
echo "the dialog is open: $(xdotool getwindowname "$dialog")"

# Minimized, the main window goes to the tray; the window manager takes the dialog with it.
gone() { ! shown 'Wittlet version 2.1'; }
for _ in 1 2 3; do
  xdotool windowminimize "$main" 2>/dev/null || true
  poll 30 gone && break
done
gone || fail "minimizing did not send the main window to the tray"
poll 30 sh -c "! xdotool search --onlyvisible --name \"$title\" | grep -q ." ||
  echo "note: the window manager left the dialog up"

# The tray still answers: a double click brings the main window back with the dialog over it.
back() { shown 'Wittlet version 2.1' && shown "$title"; }
for _ in 1 2 3; do
  icon=$(tray_icon) || fail "no tray icon while the window is in the tray"
  xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 100 1
  poll 50 back && break
done
shown 'Wittlet version 2.1' || fail "a double click on the tray icon did not bring the main window back"
shown "$title" || fail "the dialog did not come back with the main window"
main=$(find_window 'Wittlet version 2.1')
dialog=$(find_window "$title")
# The dialog stands over the main window (later in the stacking order).
stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
pos_of() { local i=0 w; for w in $stack; do [ $((w)) -eq $(($1)) ] && { echo $i; return; }; i=$((i + 1)); done; echo -1; }
[ "$(pos_of "$dialog")" -gt "$(pos_of "$main")" ] || fail "the dialog is behind the main window"
echo "the main window and the dialog are back, the dialog in front"
[ -n "${WITTLET_SHOTS:-}" ] && import -window root "$WITTLET_SHOTS/modal-tray-$mode.png"

# "Exit Wittlet" from the tray ends the program with the dialog still open; the settings are
# saved on the way out.
rm -f "$settings.saved"
cp "$settings" "$root/settings.before"
for _ in 1 2 3; do
  icon=$(tray_icon) || fail "no tray icon to exit with"
  xdotool mousemove --window "$icon" 8 8 click 3
  sleep 0.5
  # The menu's last item is "Exit Wittlet".
  xdotool key Up Return
  poll 50 ended && break
  xdotool key Escape
done
ended || fail "Exit Wittlet did not end the program while the dialog was open"
grep -q '^VPos=' "$settings" || fail "the settings were not saved at the end"
echo "PASS: with the dialog open ($mode), the tray brought the window back and ended the program"
