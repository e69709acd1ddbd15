#!/usr/bin/env bash
# The automatic change as a user lives with it, on a virtual desktop with a window manager:
#   auto_change.sh WITTLET_BINARY change|maildir|startmin|latetray
# change:   timer on, sent-file watch on, 0.2 minutes; the user minimizes the window -> it is
#           gone and the tray icon is there; a message is appended to the sent-mail file -> the
#           signature file holds another quip within two ticks; then ticks without a message
#           leave it alone; a double click on the icon brings the window back at its place; the
#           icon's menu "Exit Wittlet" ends the program with the settings saved.
# maildir:  the same with a Maildir folder as the sent "file": a message delivered (written to
#           tmp/, moved to new/) changes the signature; the message read (moved to cur/) and
#           ticks without a message leave it alone; no tick opens a message.
# startmin: "Wittlet start minimized" -> only the tray icon shows.
# latetray: no tray at first (run under with-desktop.sh --no-tray) -> minimizing leaves the
#           window minimized in the task bar; a tray host that starts later gets the icon, and its
#           double click opens the window.
# The ticks are seen as the program's looks at the sent-mail file's size (strace), never by
# the clock.
set -euo pipefail
# shellcheck source=tests/desktop/lib.sh
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
binary=$1
mode=$2
for tool in openbox strace xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done

root=$(mktemp -d /tmp/wittlet-auto-change.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  kill "${pid:-}" 2>/dev/null || true
  [ -n "${WITTLET_KEEP:-}" ] && echo "kept $root" || rm -rf "$root"
}
trap cleanup EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$HOME" "$root/program" "$root/mail" "$XDG_CONFIG_HOME/Wittlet"
# The program is the executable and the modules beside it.
cp "$binary" "$(dirname "$binary")"/wittlet-*.so "$root/program/"
settings=$XDG_CONFIG_HOME/Wittlet/Wittlet.conf
sent=$root/mail/Sent
sig=$root/mail/sig.txt

# What a failure leaves to read: the settings, the program's output, the window manager's, the
# windows.
fail() {
  echo "FAIL: $*"
  [ -f "$settings" ] && cat "$settings"
  for log in wittlet openbox trayer; do
    [ -s "$root/$log.log" ] && { echo "--- $log.log"; cat "$root/$log.log"; }
  done
  show_windows
  exit 1
}

# A collection of many distinct quips, and a sent-mail file with one message in it.
for i in $(seq 1 500); do printf '%-250s' "Quip number $i"; done >"$root/program/quip.dat"
if [ "$mode" = maildir ]; then
  mkdir -p "$sent/cur" "$sent/new" "$sent/tmp"
  printf 'From: me\nSubject: first\n\nhello\n' >"$sent/cur/1000.M1P1.host:2,S"
else
  printf 'From: me\nSubject: first\n\nhello\n' >"$sent"
fi
# A message sent: appended to the mbox file, or delivered into the Maildir as a mail program
# does (written whole in tmp/, then moved to new/).
send_message() {
  if [ "$mode" = maildir ]; then
    printf 'From: me\nSubject: second\n\nagain\n' >"$sent/tmp/2000.M2P2.host"
    mv "$sent/tmp/2000.M2P2.host" "$sent/new/2000.M2P2.host"
  else
    printf 'From: me\nSubject: second\n\nagain\n' >>"$sent"
  fi
}
startmin=0
[ "$mode" = startmin ] && startmin=1
cat >"$settings" <<CONF
[Options]
TimerEnable=1
TimeDelay=12000
TaskBar=True
WittletStartMin=$startmin

[SentFile]
Watch=1
Path=$root/mail/
Name=Sent

[SigFile]
Path=$root/mail/
Name=sig.txt
CONF

openbox >"$root/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# Fails while there is none (pipefail), so that poll waits for it.
main_window() { xdotool search --onlyvisible --name 'Wittlet version 2.1' 2>/dev/null | head -n 1; }
no_main_window() { [ -z "$(main_window)" ]; }
sig_differs() { ! cmp -s "$sig" "$1"; }
# Every look at the sent-mail file's size is one line of the strace log.
looks() { grep -c "\"$sent\"" "$root/strace.log" 2>/dev/null || true; }

cd "$root/program"
./wittlet >"$root/wittlet.log" 2>&1 &
pid=$!

exit_by_tray_menu() {
  local icon
  for _ in 1 2 3; do
    icon=$(tray_icon) || fail "no tray icon to exit with"
    xdotool mousemove --window "$icon" 8 8 click 3
    sleep 0.5
    # The menu's last item is "Exit Wittlet".
    xdotool key Up Return
    poll 50 ended && break
    xdotool key Escape
  done
  ended || fail "Exit Wittlet did not end the program"
  grep -q '^VPos=' "$settings" || fail "the settings were not saved at the end"
  grep -q '^TimerEnable=1$' "$settings" || fail "TimerEnable was not saved"
}

case $mode in
startmin)
  poll 100 has_tray_icon || fail "no tray icon"
  no_main_window || fail "the main window shows although started minimized"
  exit_by_tray_menu
  echo "PASS: started minimized, only the tray icon shows"
  exit 0
  ;;
latetray)
  win=$(poll 100 main_window && main_window) || fail "the main window did not appear"
  has_tray_icon && fail "a tray icon without a tray"
  iconic() { xprop -id "$win" WM_STATE 2>/dev/null | grep -q Iconic; }
  for _ in 1 2 3; do
    xdotool windowminimize "$win"
    poll 30 iconic && break
  done
  iconic || fail "the window did not minimize"
  # Sent to the tray it would be withdrawn now; it stays minimized in the task bar. A tick
  # runs between (its look at the sent-mail file), so the program has handled the minimize.
  strace -f -qq -e trace=%file -o "$root/strace.log" -p "$pid" &
  pids+=($!)
  poll 400 sh -c "grep -q '\"$sent\"' '$root/strace.log'" || fail "no tick"
  iconic || fail "with no tray the window left the task bar"
  trayer --edge top --align right --widthtype request --height 32 >"$root/trayer.log" 2>&1 &
  pids+=($!)
  poll 100 has_tray_icon || fail "the late tray did not get the icon"
  normal() { xprop -id "$win" WM_STATE 2>/dev/null | grep -q Normal; }
  for _ in 1 2 3; do
    sleep 0.5
    icon=$(tray_icon) || continue
    xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 100 1
    poll 30 normal && break
  done
  normal || fail "double click did not open the window"
  exit_by_tray_menu
  echo "PASS: no tray -> minimized in the task bar; the late tray gets the icon"
  exit 0
  ;;
esac

# change
win=$(poll 100 main_window && main_window) || fail "the main window did not appear"
poll 100 has_tray_icon || fail "no tray icon"
poll 50 test -s "$sig" || fail "no signature at start"
place=$(xdotool getwindowgeometry "$win" | awk '/Position/ {print $2}')
strace -f -qq -e trace=%file -o "$root/strace.log" -p "$pid" &
pids+=($!)
poll 50 test -e "$root/strace.log"
cp "$sig" "$root/sig.before"

# Hidden: not shown, and not merely minimized (iconic) either.
hidden() { no_main_window && ! xprop -id "$win" WM_STATE 2>/dev/null | grep -q Iconic; }
for _ in 1 2 3; do
  xdotool windowminimize "$win"
  poll 30 hidden && break
done
hidden || fail "minimizing did not hide the window"
has_tray_icon || fail "no tray icon while hidden"

# The watch looks at the size at each tick; a tick with the same size changes nothing.
start=$(looks)
poll 400 sh -c "[ \$(grep -c '\"$sent\"' '$root/strace.log') -gt $start ]" || fail "no tick looked at the sent file"
sig_differs "$root/sig.before" && fail "the signature changed without a message sent"

send_message
at=$(looks)
poll 400 sig_differs "$root/sig.before" || fail "the signature did not change after a message was sent"
[ $(( $(looks) - at )) -le 2 ] || fail "the change took more than two ticks"
grep -q '^>> Quip number [0-9]* <<' "$sig" || fail "the signature holds: $(cat "$sig")"
cp "$sig" "$root/sig.after"

# The mail program marks the message read: it moves from new/ to cur/, nothing is added.
if [ "$mode" = maildir ]; then mv "$sent/new/2000.M2P2.host" "$sent/cur/2000.M2P2.host:2,S"; fi
# Two more ticks without a message: the signature stays.
at=$(looks)
poll 400 sh -c "[ \$(grep -c '\"$sent\"' '$root/strace.log') -ge $((at + 2)) ]" || fail "the ticks stopped"
sig_differs "$root/sig.after" && fail "the signature changed without a message sent"
# No tick opened the sent-mail file: only its size was looked at.
grep "\"$sent\"" "$root/strace.log" | grep -q 'open' && fail "a tick opened the sent-mail file"
# Nor a message of the folder (listing cur/ and new/ opens the folders, never a file in them).
grep -E "\"$sent/(cur|new|tmp)/[^\"]+\"" "$root/strace.log" | grep -q 'open' &&
  fail "a tick opened a message"

icon=$(tray_icon) || fail "no tray icon"
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 100 1
win=$(poll 50 main_window && main_window) || fail "double click did not open the window"
[ "$(xdotool getwindowgeometry "$win" | awk '/Position/ {print $2}')" = "$place" ] ||
  fail "the window came back elsewhere: $(xdotool getwindowgeometry "$win")"
exit_by_tray_menu
echo "PASS: a message sent while in the tray changes the signature once"
