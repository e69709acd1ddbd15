#!/usr/bin/env bash
# The program on a D-Bus tray (StatusNotifierItem, as KDE, GNOME's AppIndicator, XFCE and waybar
# host tray icons), with a window manager and no XEmbed tray:
#   tray_dbus.sh WITTLET_BINARY STATUS_NOTIFIER_HELPER
# The tests' own StatusNotifierWatcher says a host is registered before the program starts, so
# the program's icon registers with it. The icon's menu has its four items; the minimized window
# goes to the tray; the host's left click (the item's Activate) shows it again, as the double
# click does on an XEmbed tray; the menu's "Exit Wittlet" ends the program with the settings saved.
# Set WITTLET_SHOTS to a folder to photograph the window that Activate brought back.
set -euo pipefail
binary=$1
helper=$2
for tool in openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
# shellcheck source=tests/desktop/lib.sh
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"

root=$(mktemp -d /tmp/wittlet-tray-dbus.XXXXXX)
pids=()
cleanup() {
  kill "${pid:-}" 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  [ -n "${WITTLET_KEEP:-}" ] && echo "kept $root" || rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "${settings:-}" ] && cat "$settings"
  for log in wittlet openbox watcher; do
    [ -s "$root/$log.log" ] && { echo "--- $log.log"; cat "$root/$log.log"; }
  done
  show_windows
  exit 1
}

"$helper" watch "$root/items" >"$root/watcher.log" 2>&1 &
pids+=($!)
poll 100 grep -q ready "$root/watcher.log" || fail "the watcher did not start"

openbox >"$root/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

start_with_sig_file "$binary"
settings=$XDG_CONFIG_HOME/Wittlet/Wittlet.conf
poll 300 test -s "$root/items" || fail "the icon did not register with the watcher"
item=$(head -n 1 "$root/items")

# The menu keeps its four items, "Exit Wittlet" the last.
"$helper" menu "$item" >"$root/menu" || fail "the icon's menu cannot be read"
[ "$(wc -l <"$root/menu")" -eq 4 ] || fail "the menu has not four items: $(cat "$root/menu")"
[ "$(tail -n 1 "$root/menu")" = "Exit Wittlet" ] || fail "the menu's last item: $(cat "$root/menu")"

# Minimized, the window goes to the tray.
hidden() { [ -z "$(find_window 'Wittlet version 2.1')" ]; }
for _ in 1 2 3; do
  xdotool windowminimize "$main" 2>/dev/null || true
  poll 50 hidden && break
done
hidden || fail "the minimized window did not go to the tray"

# The host's left click shows it again.
"$helper" activate "$item" || fail "Activate was refused"
shown=$(wait_window 'Wittlet version 2.1') || fail "Activate did not show the window"
echo "Activate showed the window ($shown)"
# WITTLET_SHOTS names a folder to photograph the window that came back into.
[ -n "${WITTLET_SHOTS:-}" ] && sleep 1 && import -window root "$WITTLET_SHOTS/tray-dbus.png"

# "Exit Wittlet" from the menu ends the program, and the settings are saved.
"$helper" click "$item" "Exit Wittlet" || fail "the menu's Exit Wittlet cannot be clicked"
poll 100 ended || fail "Exit Wittlet did not end the program"
grep -q '^VPos=' "$settings" || fail "the settings were not saved at the end"
echo "PASS: the D-Bus tray's Activate shows the window; its menu's Exit Wittlet saves and ends"
