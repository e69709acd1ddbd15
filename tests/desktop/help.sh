#!/usr/bin/env bash
# The help on a real desktop: F1 in the main window shows the help window with its contents, and
# Exit closes it with the program.
#   help.sh WITTLET_BINARY [SCREENSHOT.png]
# With a second argument the desktop is photographed while the help shows (imagemagick's import).
set -euo pipefail
binary=$1
shot=${2:-}

root=$(mktemp -d /tmp/wittlet-help.XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; cat "$root/wittlet.log" 2>/dev/null; exit 1; }
. "$(dirname "$0")/lib.sh"
start_with_sig_file "$binary"

help=$(press_for_window "$main" F1 "^Wittlet Help$") || fail "F1 showed no help window"
# The help window belongs to the main window: the window manager is told so.
owner=$(xprop -id "$help" WM_TRANSIENT_FOR 2>/dev/null || true)
case $owner in *"window id"*) ;; *) fail "the help window has no owner: $owner" ;; esac
if [ -n "$shot" ] && command -v import >/dev/null; then
  sleep 0.5  # let the window paint its contents before the photograph
  import -window root "$shot" || echo "note: no screenshot taken"
fi

exit_by_menu "$main" "$pid" || fail "Exit did not end the program"
[ -z "$(find_window '^Wittlet Help$')" ] || fail "the help window stayed open"
echo "PASS: F1 shows the help window, and Exit closes it"
