# Shared by the desktop tests: finding the program's windows and pressing keys in them.
# Source it: . "$(dirname "$0")/lib.sh"

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }

# Name pattern -> window id, once such a window shows; a loaded machine may take many seconds.
wait_window() {
  for _ in $(seq 1 300); do
    id=$(find_window "$1")
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Tries, then a command: runs the command every 0.1 s until it succeeds, that many times at most.
poll() {
  local tries=$1; shift
  for _ in $(seq 1 "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# The program's tray icon: its small docked window, by id; fails while there is none.
tray_icon() {
  local id w
  for id in $(xdotool search --onlyvisible --classname wittlet 2>/dev/null); do
    w=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {print $2}')
    [ -n "$w" ] && [ "$w" -le 64 ] && { echo "$id"; return 0; }
  done
  return 1
}
has_tray_icon() { tray_icon >/dev/null; }

# Whether the program started as $pid has ended.
ended() { ! kill -0 "$pid" 2>/dev/null; }

# Window id, then xdotool's arguments: gives the window the keyboard first.
press() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; shift; xdotool "$@"; }

# Window id, key, name pattern -> the id of the window that the key brings up. A window may take
# a moment to get the keyboard focus on a busy machine: the key is pressed again, up to three
# times, while no such window has shown.
press_for_window() {
  local shown
  for _ in 1 2 3; do
    sleep 0.5
    press "$1" key "$2" 2>/dev/null || true
    shown=$(wait_window "$3") && { echo "$shown"; return 0; }
  done
  return 1
}

# Main window id, then process id: File > Exit, up to three tries (a loaded desktop may lose the
# first keys). Succeeds once the program has ended.
exit_by_menu() {
  for _ in 1 2 3; do
    sleep 0.5
    press "$1" key alt+f 2>/dev/null || true
    sleep 0.5
    xdotool key x
    for _ in $(seq 1 30); do kill -0 "$2" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$2" 2>/dev/null || return 0
    xdotool key Escape  # close a menu left open before trying again
  done
  return 1
}

# The program copied into $root/program with a home of its own under $root, a signature file
# defined ($root/mail/sig.txt) so that it starts straight into its main window. Set root and
# define fail first. Settings of the test's own may stand in $settings_more (INI text), added to
# the file before the start. Starts it (pid, log in $root/wittlet.log) and sets main to the
# window's id.
start_with_sig_file() {
  export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
  mkdir -p "$HOME" "$root/program" "$root/mail" "$XDG_CONFIG_HOME/Wittlet"
  cp "$1" "$(dirname "$1")"/wittlet-*.so "$root/program/"  # the executable and its modules
  printf '[SigFile]\nPath=%s/mail/\nName=sig.txt\n' "$root" >"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf"
  printf '%s' "${settings_more:-}" >>"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf"
  [ -z "${2:-}" ] || cp "$2" "$root/program/quip.dat"
  "$root/program/wittlet" >"$root/wittlet.log" 2>&1 &
  pid=$!
  main=$(wait_window "Wittlet version 2.1") || fail "the main window did not appear"
}

# For a failure's output: the windows of the tray host and of the program as the X server has
# them (a tray icon is a small window of the program's class inside the panel).
show_windows() {
  echo "--- windows"
  xwininfo -root -tree 2>/dev/null | grep -i -E 'wittlet|panel|trayer' || true
}
