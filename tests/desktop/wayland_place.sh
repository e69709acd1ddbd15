#!/usr/bin/env bash
# The program as a Wayland client, under weston's headless compositor:
#   wayland_place.sh WITTLET_BINARY
# A Wayland client can neither read nor set its window's place. The program starts into its
# window with a stored place, writes the signature, answers a later start (so its window has
# shown), and ends at SIGTERM with its settings saved: the stored HPos and VPos stay as they were,
# so the next session that can place windows opens it where the user left it.
set -euo pipefail
binary=$1
command -v weston >/dev/null || { echo "SKIP: weston is not installed (scripts/deps.sh test)"; exit 77; }
# shellcheck source=tests/desktop/lib.sh
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"

root=$(mktemp -d /tmp/wittlet-wayland.XXXXXX)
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
  for log in wittlet weston later; do
    [ -s "$root/$log.log" ] && { echo "--- $log.log"; cat "$root/$log.log"; }
  done
  exit 1
}

# A compositor of its own, and no X display to fall back to.
unset DISPLAY
export XDG_RUNTIME_DIR=$root/run WAYLAND_DISPLAY=wittlet-test QT_QPA_PLATFORM=wayland
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
  >"$root/weston.log" 2>&1 &
pids+=($!)
poll 300 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || {
  grep -qi 'headless' "$root/weston.log" && echo "SKIP: weston's headless backend did not start"
  cat "$root/weston.log"
  exit 77
}

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$HOME" "$root/program" "$root/mail" "$XDG_CONFIG_HOME/Wittlet"
cp "$binary" "$(dirname "$binary")"/wittlet-*.so "$root/program/"
settings=$XDG_CONFIG_HOME/Wittlet/Wittlet.conf
sig=$root/mail/sig.txt
printf '[Options]\nHPos=1500\nVPos=3000\n\n[SigFile]\nPath=%s/mail/\nName=sig.txt\n' "$root" \
  >"$settings"
"$root/program/wittlet" >"$root/wittlet.log" 2>&1 &
pid=$!
poll 300 test -s "$sig" || fail "no signature written at the start"
# A later start is answered once the window has shown its first frame.
"$root/program/wittlet" --print-signature >"$root/later.log" 2>&1 || fail "the later start failed"
cmp -s "$root/later.log" "$sig" || fail "the later start printed another signature"
ended && fail "the program ended by itself"

kill -TERM "$pid"
poll 300 ended || fail "SIGTERM did not end the program"
grep -q '^TimerEnable=' "$settings" || fail "the settings were not saved at the end"
grep -qx 'HPos=1500' "$settings" || fail "HPos was not kept: $(grep HPos "$settings")"
grep -qx 'VPos=3000' "$settings" || fail "VPos was not kept: $(grep VPos "$settings")"
echo "PASS: under Wayland the stored place stays as it was"
