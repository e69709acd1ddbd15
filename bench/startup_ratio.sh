#!/usr/bin/env bash
# Start-up speed: the time from the start to the first window on the screen (the X server's
# MapNotify), of Wittlet with a collection of 1,000,000 quips and of two floors built beside it:
# a minimal Qt window, which draws no text, and a window with a menu bar and one line of text,
# which pays for the font database as any window with text must. Interleaved runs on the
# project's virtual desktop (Xvfb with a tray host). Prints every run, the medians and the ratios.
# Where BUILD_DIR also holds bin/bench_linked_window (the window linked into its executable), it
# runs beside them: the difference is what loading the window module costs.
#   bench/startup_ratio.sh [BUILD_DIR [RUNS [QUIPS]]]
# BUILD_DIR holds bin/wittlet, bin/bench_minimal_window, bin/bench_text_window and
# bin/bench_mapwait (default
# build-bench: cmake --preset bench && cmake --build --preset bench). RUNS pairs
# (default 21); TMPDIR chooses the disk of the collection.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
runs=${2:-21}
quips=${3:-1000000}

if [ -z "${WITTLET_STARTUP_INSIDE:-}" ]; then
  export WITTLET_STARTUP_INSIDE=1 QT_QPA_PLATFORM=xcb
  exec "$here/../tests/desktop/with-desktop.sh" "$0" "$build" "$runs" "$quips"
fi

for f in wittlet bench_minimal_window bench_text_window bench_mapwait; do
  [ -x "$build/bin/$f" ] || { echo "missing $build/bin/$f"; exit 1; }
done
root=$(mktemp -d "${TMPDIR:-/tmp}/wittlet-startup.XXXXXX")
trap 'rm -rf "$root"' EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$root/program" "$root/mail" "$XDG_CONFIG_HOME/Wittlet"
cp "$build/bin/wittlet" "$build"/bin/wittlet-*.so "$root/program/"  # the program and its modules
cp "$build/bin/bench_minimal_window" "$root/program/minimal"
cp "$build/bin/bench_text_window" "$root/program/text"
# The window linked into its executable, with no module to load (where the bench preset built
# it): the same program as it started before its window became a module.
linked=
if [ -x "$build/bin/bench_linked_window" ]; then
  cp "$build/bin/bench_linked_window" "$root/program/linked"
  linked=$root/program/linked
fi
printf '[SigFile]\nPath=%s/\nName=sig.txt\n' "$root/mail" >"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf"
python3 - "$root/program/quip.dat" "$quips" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "wb") as f:
    block = []
    for n in range(1, count + 1):
        block.append(("Quip number %d of the start-up measurement." % n).encode().ljust(250))
        if len(block) == 10000:
            f.write(b"".join(block)); block = []
    f.write(b"".join(block))
PY
fields=""
for n in $(seq 1 16); do fields+="\"1\",\"Field $n of the signature\""$'\r\n'; done
printf '%s"1"\r\n' "$fields" >"$root/program/fields.dat"

measure() {  # name prefix, program -> milliseconds
  "$build/bin/bench_mapwait" "$1" "$2"
}
# Wittlet flushes its signature file to disk as it starts; data that other programs (a build)
# left unwritten would make that flush wait for theirs, a cost of the machine, not of Wittlet.
sync
# One run of each first, unmeasured: the libraries come into the page cache.
measure "Wittlet version" "$root/program/wittlet" >/dev/null
measure "Minimal window" "$root/program/minimal" >/dev/null
measure "Text window" "$root/program/text" >/dev/null
[ -z "$linked" ] || measure "Wittlet version" "$linked" >/dev/null

w=() m=() t=() l=()
for i in $(seq 1 "$runs"); do
  w+=("$(measure "Wittlet version" "$root/program/wittlet")")
  m+=("$(measure "Minimal window" "$root/program/minimal")")
  t+=("$(measure "Text window" "$root/program/text")")
  line="run $i: wittlet ${w[-1]} ms, minimal window ${m[-1]} ms, text window ${t[-1]} ms"
  if [ -n "$linked" ]; then
    l+=("$(measure "Wittlet version" "$linked")")
    line+=", linked window ${l[-1]} ms"
  fi
  echo "$line"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
mw=$(median "${w[@]}")
mm=$(median "${m[@]}")
mt=$(median "${t[@]}")
echo "quips: $quips; runs: $runs"
echo "median: wittlet $mw ms, minimal window $mm ms, text window $mt ms"
awk -v a="$mw" -v b="$mm" -v c="$mt" 'BEGIN {
  printf "ratio to the minimal window: %.3f\n", a / b
  printf "ratio to the text window: %.3f\n", a / c
  printf "the text window to the minimal window: %.3f\n", c / b
}'
if [ -n "$linked" ]; then
  ml=$(median "${l[@]}")
  awk -v a="$mw" -v l="$ml" -v c="$mt" 'BEGIN {
    printf "median of the linked window: %s ms; its ratio to the text window: %.3f\n", l, l / c
    printf "ratio to the linked window (the cost of loading the window module): %.3f\n", a / l
  }'
fi
