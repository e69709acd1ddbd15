#!/usr/bin/env bash
# About and License on a desktop with no program for text (no xdg-open on the program's PATH):
# each shows its document in the program's own help window, so the user reads the version,
# with no message in the way; F1 then shows the help in the same window, and Exit closes it.
#   about_without_viewer.sh WITTLET_BINARY [SCREENSHOT.png]
set -euo pipefail
binary=$1
shot=${2:-}

root=$(mktemp -d /tmp/wittlet-about.XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; show_windows; cat "$root/wittlet.log" 2>/dev/null; exit 1; }
. "$(dirname "$0")/lib.sh"

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$HOME" "$root/program" "$root/mail" "$root/no-viewer" "$XDG_CONFIG_HOME/Wittlet"
cp "$binary" "$(dirname "$binary")"/wittlet-*.so "$(dirname "$binary")"/Wittlet*.txt "$root/program/"
printf '[SigFile]\nPath=%s/mail/\nName=sig.txt\n' "$root" >"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf"
# Nothing on the PATH: neither xdg-open nor any other program that opens a document.
PATH=$root/no-viewer "$root/program/wittlet" >"$root/wittlet.log" 2>&1 &
pid=$!
main=$(wait_window "Wittlet version 2.1") || fail "the main window did not appear"

# Help > About (Alt+H, A), then Help > License (Alt+H, L).
for item in "a:Wittlet readme.txt" "l:Wittlet License.txt"; do
  key=${item%%:*} title=${item#*:}
  shown=
  for _ in 1 2 3; do
    sleep 0.5
    press "$main" key alt+h 2>/dev/null || true
    sleep 0.5
    xdotool key "$key"
    shown=$(wait_window "^$title\$") && break
    xdotool key Escape
  done
  [ -n "$shown" ] || fail "Help > $title showed no window"
  [ -z "$(find_window '^Wittlet$')" ] || fail "a message box showed for $title"
  if [ "$key" = a ] && [ -n "$shot" ] && command -v import >/dev/null; then
    sleep 0.5  # let the window paint its contents before the photograph
    import -window root "$shot" || echo "note: no screenshot taken"
  fi
done
owner=$(xprop -id "$shown" WM_TRANSIENT_FOR 2>/dev/null || true)
case $owner in *"window id"*) ;; *) fail "the document's window has no owner: $owner" ;; esac

help=$(press_for_window "$main" F1 "^Wittlet Help$") || fail "F1 did not bring the help back"
[ "$help" = "$shown" ] || fail "F1 opened a second window"
exit_by_menu "$main" "$pid" || fail "Exit did not end the program"
[ -z "$(find_window '^Wittlet Help$')" ] || fail "the help window stayed open"
echo "PASS: About and License show in the help window where no program opens text"
