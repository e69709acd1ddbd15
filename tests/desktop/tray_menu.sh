#!/usr/bin/env bash
# The tray icon's menu stays open while the quip changes, on a virtual desktop with a window
# manager and a tray:
#   tray_menu.sh WITTLET_BINARY
# Started into the tray with the automatic change at every tick (no sent-mail file watched),
# the user opens the icon's menu with the right button; ticks meanwhile show other quips (the
# icon's tip follows each) and write them into the signature file. The menu is still open after
# two such changes, and its "Exit Wittlet" ends the program with the settings saved.
set -euo pipefail
binary=$1
for tool in openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
# shellcheck source=tests/desktop/lib.sh
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"

root=$(mktemp -d /tmp/wittlet-tray-menu.XXXXXX)
pids=()
cleanup() {
  kill "${pid:-}" 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  [ -n "${WITTLET_KEEP:-}" ] && echo "kept $root" || rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$settings" ] && cat "$settings"
  for log in wittlet openbox; do
    [ -s "$root/$log.log" ] && { echo "--- $log.log"; cat "$root/$log.log"; }
  done
  show_windows
  exit 1
}

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$HOME" "$root/program" "$root/mail" "$XDG_CONFIG_HOME/Wittlet"
cp "$binary" "$(dirname "$binary")"/wittlet-*.so "$root/program/"
settings=$XDG_CONFIG_HOME/Wittlet/Wittlet.conf
sig=$root/mail/sig.txt
for i in $(seq 1 500); do printf '%-250s' "Quip number $i"; done >"$root/program/quip.dat"
# A change at every tick, a tick every three seconds, started in the tray.
cat >"$settings" <<CONF
[Options]
TimerEnable=1
TimeDelay=3000
TaskBar=True
WittletStartMin=1

[SentFile]
Watch=0

[SigFile]
Path=$root/mail/
Name=sig.txt
CONF

openbox >"$root/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

cd "$root/program"
./wittlet >"$root/wittlet.log" 2>&1 &
pid=$!
poll 100 has_tray_icon || fail "no tray icon"
poll 50 test -s "$sig" || fail "no signature at start"

# The icon's open menu: a shown window of the program's class, larger than the icon, that is no
# main window (which stays in the tray).
menu_window() {
  local id w
  for id in $(xdotool search --onlyvisible --classname wittlet 2>/dev/null); do
    w=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {print $2}')
    [ -n "$w" ] && [ "$w" -gt 64 ] || continue
    xdotool getwindowname "$id" 2>/dev/null | grep -q 'Wittlet version' && continue
    echo "$id"
    return 0
  done
  return 1
}
menu_open() { menu_window >/dev/null; }
menu=
for _ in 1 2 3; do
  icon=$(tray_icon) || fail "no tray icon"
  xdotool mousemove --window "$icon" 8 8 click 3
  poll 30 menu_open && { menu=$(menu_window); break; }
done
[ -n "$menu" ] || fail "the icon's menu did not open"

# Two ticks, each a new quip in the signature file (a tick may pick the quip on show again: then
# the file stays and the next tick is waited for).
sig_differs() { ! cmp -s "$sig" "$1"; }
for change in 1 2; do
  cp "$sig" "$root/sig.before"
  poll 300 sig_differs "$root/sig.before" || fail "no tick changed the quip (change $change)"
  menu_open || fail "the open menu closed when a tick showed another quip (change $change)"
done
echo "the menu stayed open through two changes of the quip"

# Its last item, "Exit Wittlet", still works.
xdotool key Up Return
poll 50 ended || fail "Exit Wittlet from the menu that stayed open did not end the program"
grep -q '^VPos=' "$settings" || fail "the settings were not saved at the end"
echo "PASS: the tray menu stays open while the ticks change the quip"
