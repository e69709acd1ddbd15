#!/usr/bin/env bash
# Runs a command inside a throw-away desktop: a virtual X display (Xvfb), a tray host (trayer)
# and a private D-Bus session; everything started here is stopped again afterwards.
#   with-desktop.sh [--no-tray] [--screen WIDTHxHEIGHT] COMMAND [ARG...]
# --no-tray leaves the tray host out, for a test that starts one later (a panel that starts after
# the program); --screen gives the display another size than 1280x800. Exits 77 (the tests'
# "skipped") when the desktop tools are not installed.
set -u
tray=yes
screen=1280x800
[ "${1:-}" = --no-tray ] && { tray=no; shift; }
[ "${1:-}" = --screen ] && { screen=$2; shift 2; }
for tool in Xvfb xdpyinfo xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done

work=$(mktemp -d /tmp/wittlet-desktop.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; wait "${pids[$i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$display XDG_RUNTIME_DIR=$work
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "SKIP: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
# The tray host is ready when its panel window exists; a loaded machine may take seconds. A tray
# host that ends before it shows one is started once more. Either is said on standard error,
# which a test shows when it fails.
panel_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"panel"'; }
wait_for_panel() {  # up to 30 s, while the tray host runs
  for _ in $(seq 1 300); do
    panel_shown && return 0
    kill -0 "$tray_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
start_tray() {
  trayer --edge top --align right --widthtype request --height 32 >>"$work/trayer.log" 2>&1 &
  tray_pid=$!
  pids+=($tray_pid)
}
if [ $tray = yes ] && command -v trayer >/dev/null; then
  start_tray
  if ! wait_for_panel && ! kill -0 "$tray_pid" 2>/dev/null; then
    echo "with-desktop: the tray host ended at its start: $(cat "$work/trayer.log"); once more" >&2
    start_tray
    wait_for_panel || true
  fi
  panel_shown || echo "with-desktop: the tray host shows no panel: $(cat "$work/trayer.log")" >&2
fi
dbus-run-session -- "$@"
