#!/usr/bin/env bash
# The installed program, started from its prefix on a virtual desktop, finds its documents in the
# share directory: "&About" and "&License" open the read-me and the licence installed there (the
# desktop's document opener, xdg-open, is a stand-in that writes down what it is given), and F1
# shows the help document installed there (its title is marked in the temporary prefix, so it is
# told apart from the copy built into the program). Its window's class is the .desktop file's
# StartupWMClass. Run under tests/desktop/with-desktop.sh.
#   installed_run.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/install/lib.sh
. "$here/lib.sh"
# shellcheck source=tests/desktop/lib.sh
. "$here/../desktop/lib.sh"

root=$(mktemp -d /tmp/wittlet-installed.XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; chmod -R u+w "$root" 2>/dev/null; rm -rf "$root"' EXIT
prefix=$root/prefix
install_into "$build" "$prefix"
sed -i 's|<title>Wittlet Help</title>|<title>Wittlet Help (installed)</title>|' \
  "$prefix/share/wittlet/wittlet.html"
grep -q 'Wittlet Help (installed)' "$prefix/share/wittlet/wittlet.html"

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
# Only the prefix's share directory may hold the documents: no system copy answers instead.
export XDG_DATA_DIRS=$root/nowhere
mkdir -p "$HOME" "$root/mail" "$XDG_CONFIG_HOME/Wittlet" "$root/bin"
printf '[SigFile]\nPath=%s/mail/\nName=sig.txt\n' "$root" >"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf"
export OPENED=$root/opened
cat >"$root/bin/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$*" >>"$OPENED"
OPENER
chmod +x "$root/bin/xdg-open"
export PATH=$root/bin:$PATH
# The prefix is writable (as ~/.local is): an installed program still keeps its data in the
# per-user directory, never in the bin directory it shares with other programs.
[ -w "$prefix/bin" ] || { echo "FAIL: the prefix is not writable"; exit 1; }

fail() { echo "FAIL: $*"; cat "$root/wittlet.log" 2>/dev/null; exit 1; }

(cd / && exec "$prefix/bin/wittlet") >"$root/wittlet.log" 2>&1 &
pid=$!
main=$(wait_window "Wittlet version") || fail "the main window did not appear"

class=$(xprop -id "$main" WM_CLASS 2>/dev/null | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
wmclass=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
[ "$class" = "$wmclass" ] || fail "the window's class is '$class', the .desktop file says '$wmclass'"
echo "the window's class: $class"

# Menu keys: Alt+H opens Help, then the item's access key. Tried again while nothing was opened,
# as the window may take a moment to get the focus on a busy machine.
open_document() {
  local key=$1 expected=$2
  for _ in 1 2 3; do
    sleep 0.5
    press "$main" key alt+h
    sleep 0.3
    xdotool key "$key"
    for _ in $(seq 1 50); do grep -qF "$expected" "$OPENED" 2>/dev/null && return 0; sleep 0.1; done
    xdotool key Escape
  done
  return 1
}
readme="file://$prefix/share/wittlet/Wittlet%20readme.txt"
license="file://$prefix/share/wittlet/Wittlet%20License.txt"
open_document a "$readme" || fail "About did not open $readme; opened: $(cat "$OPENED" 2>/dev/null)"
open_document l "$license" || fail "License did not open $license; opened: $(cat "$OPENED" 2>/dev/null)"
echo "opened: $(tr '\n' ' ' <"$OPENED")"

help=$(press_for_window "$main" F1 "^Wittlet Help \(installed\)$") ||
  fail "F1 did not show the installed help document"
echo "F1 shows the installed help document"

[ -d "$XDG_DATA_HOME/Wittlet" ] || fail "the data did not go to $XDG_DATA_HOME/Wittlet"
[ "$(ls "$prefix/bin")" = wittlet ] || fail "the program wrote into its prefix: $(ls "$prefix/bin")"
echo "the data directory is $XDG_DATA_HOME/Wittlet"

exit_by_menu "$main" "$pid" || fail "Exit did not end the program"
echo "PASS: the installed program finds its read-me, licence and help in $prefix/share/wittlet"
