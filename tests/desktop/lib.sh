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

# Window id, then xdotool's arguments: gives the window the keyboard first.
press() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; shift; xdotool "$@"; }
