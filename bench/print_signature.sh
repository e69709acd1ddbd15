#!/usr/bin/env bash
# A signature on standard output, as a mail program asks for it once per message: the whole
# process of `wittlet --print-signature` against `fortune` (package fortune-mod), which mail
# programs run for the same purpose, on the same machine in one run. The runs interleave (fortune,
# Wittlet, fortune, ...) so that both meet the same machine; each round gives the medians and
# their ratio, of the real time and of the CPU time (user and system), and the peak memory of
# each (the largest resident set, /usr/bin/time). Four ways of Wittlet:
#   own       no Wittlet runs: the command reads the collection, picks, rewrites the signature file
#             (flushed to the disk) and prints;
#   write     --write-signature: the same without printing;
#   current   --print-signature --current: the same without a pick or a write;
#   running   a window instance runs (offscreen): the command hands over to it and prints its answer.
# Then the window's start-up against its two floors: bench/startup_ratio.sh, as many rounds.
#   bench/print_signature.sh [WITTLET [RUNS [QUIPS [ROUNDS]]]]
# WITTLET defaults to build-bench/bin/wittlet (then build/bin/wittlet); RUNS pairs per round
# (default 15); QUIPS in the collection (default 100000); ROUNDS per way (default 3). TMPDIR
# chooses the disk. WITTLET_STARTUP_RUNS sets the start-up script's pairs (default 21); 0 leaves
# the start-up out (it needs the bench floors beside WITTLET and the packages of the desktop tests).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wittlet=${1:-}
if [ -z "$wittlet" ]; then
  for candidate in "$here/../build-bench/bin/wittlet" "$here/../build/bin/wittlet"; do
    [ -x "$candidate" ] && { wittlet=$candidate; break; }
  done
fi
runs=${2:-15}
quips=${3:-100000}
rounds=${4:-3}
startup_runs=${WITTLET_STARTUP_RUNS:-21}
[ -x "${wittlet:-}" ] || { echo "no wittlet executable: build it, or name it as the first argument"; exit 1; }
wittlet=$(cd "$(dirname "$wittlet")" && pwd)/$(basename "$wittlet")
fortune=$(command -v fortune || echo /usr/games/fortune)
[ -x "$fortune" ] || { echo "fortune is not installed: scripts/deps.sh bench installs it"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (package time)"; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/wittlet-print.XXXXXX")
window=
cleanup() {
  [ -n "$window" ] && kill "$window" 2>/dev/null && wait "$window" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$root/program" "$root/mail" "$XDG_CONFIG_HOME/Wittlet"
# The program is the executable and the modules beside it.
cp "$wittlet" "$(dirname "$wittlet")"/wittlet-*.so "$root/program/"
printf '[SigFile]\nPath=%s/\nName=sig.txt\n' "$root/mail" >"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf"
{
  printf '"1","Jan Novak"\r\n"1","jan@example.org"\r\n'
  for _ in $(seq 3 16); do printf '"0",""\r\n'; done
  printf '"1"\r\n'
} >"$root/program/fields.dat"
# The collection: numbered quips in 250-byte records.
awk -v n="$quips" 'BEGIN { for (i = 1; i <= n; i++) printf "%-250s", "Quip number " i " of the print measurement." }' \
  >"$root/program/quip.dat"

# One whole process, its output thrown away: "real_us cpu_us" (the CPU time, user and system,
# is what the process itself cost; the real time also holds the waits of a busy machine).
elapsed() {
  local TIMEFORMAT='%3R %3U %3S' line
  line=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v l="$line" 'BEGIN { split(l, t, " "); printf "%d %d\n", t[1] * 1e6, (t[2] + t[3]) * 1e6 }'
}
# One whole process: its peak resident memory in KiB (runs apart from the timed ones: the
# measuring process would otherwise be in the times).
peak() { /usr/bin/time -f '%M' -o "$root/peak" "$@" >/dev/null 2>&1; cat "$root/peak"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# One round of a way: runs pairs, fortune and Wittlet in turn, the order swapped every pair.
measure() {
  local name=$1 round=$2; shift 2
  local fort=() witt=() fpeak=() wpeak=()
  "$@" >/dev/null; "$fortune" >/dev/null  # warm the caches
  for i in $(seq 1 "$runs"); do
    if (( i % 2 )); then
      fort+=("$(elapsed "$fortune")"); witt+=("$(elapsed "$@")")
    else
      witt+=("$(elapsed "$@")"); fort+=("$(elapsed "$fortune")")
    fi
  done
  for _ in 1 2 3; do fpeak+=("$(peak "$fortune")"); wpeak+=("$(peak "$@")"); done
  local fr wr fc wc fm wm
  fr=$(printf '%s\n' "${fort[@]}" | cut -d' ' -f1 | median)
  wr=$(printf '%s\n' "${witt[@]}" | cut -d' ' -f1 | median)
  fc=$(printf '%s\n' "${fort[@]}" | cut -d' ' -f2 | median)
  wc=$(printf '%s\n' "${witt[@]}" | cut -d' ' -f2 | median)
  fm=$(printf '%s\n' "${fpeak[@]}" | median)
  wm=$(printf '%s\n' "${wpeak[@]}" | median)
  printf '%-8s %s  cpu: wittlet %s, fortune %s, ratio %s   real: wittlet %s, fortune %s, ratio %s   peak: wittlet %s, fortune %s\n' \
    "$name" "$round" "$(ms "$wc")" "$(ms "$fc")" "$(ratio "$wc" "$fc")" \
    "$(ms "$wr")" "$(ms "$fr")" "$(ratio "$wr" "$fr")" "$(mib "$wm")" "$(mib "$fm")"
}

echo "Collection of $quips quips; $rounds rounds of $runs pairs per way; medians of the whole process:"
for r in $(seq 1 "$rounds"); do measure own "$r/$rounds" "$root/program/wittlet" --print-signature; done
for r in $(seq 1 "$rounds"); do measure write "$r/$rounds" "$root/program/wittlet" --write-signature; done
for r in $(seq 1 "$rounds"); do
  measure current "$r/$rounds" "$root/program/wittlet" --print-signature --current
done

# The window instance answers once its start-up has written the signature file.
rm -f "$root/mail/sig.txt"
QT_QPA_PLATFORM=offscreen "$root/program/wittlet" 2>/dev/null &
window=$!
for _ in $(seq 1 600); do [ -s "$root/mail/sig.txt" ] && break; sleep 0.1; done
[ -s "$root/mail/sig.txt" ] || { echo "the window instance did not start"; exit 1; }
for r in $(seq 1 "$rounds"); do measure running "$r/$rounds" "$root/program/wittlet" --print-signature; done
kill "$window" && wait "$window" 2>/dev/null || true
window=

# The window's start-up with 1,000,000 quips against a window that draws no text and a window
# with one line of text.
[ "$startup_runs" -gt 0 ] || exit 0
build=$(cd "$(dirname "$wittlet")/.." && pwd)
if [ ! -x "$build/bin/bench_text_window" ]; then
  echo "start-up: left out ($build/bin has no bench floors: build the bench preset)"
  exit 0
fi
for r in $(seq 1 "$rounds"); do
  "$here/startup_ratio.sh" "$build" "$startup_runs" >"$root/startup.log" 2>&1 ||
    { cat "$root/startup.log"; exit 1; }
  grep -E '^(median|ratio|the text window)' "$root/startup.log" | sed "s|^|start-up $r/$rounds: |"
done
