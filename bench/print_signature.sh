#!/usr/bin/env bash
# A signature on standard output, as a mail program asks for it once per message: the whole
# process of `wittlet --print-signature` against `fortune` (package fortune-mod), which mail
# programs run for the same purpose, on the same machine in one run. The runs interleave (fortune,
# Wittlet, fortune, ...) so that both meet the same machine; the medians and their ratio come at
# the end, of the real time and of the CPU time. Three ways of Wittlet:
#   own       no Wittlet runs: the command reads the collection, picks, rewrites the signature file
#             (flushed to the disk) and prints;
#   current   --print-signature --current: the same without a pick or a write;
#   running   a window instance runs (offscreen): the command hands over to it and prints its answer.
#   bench/print_signature.sh [WITTLET [RUNS [QUIPS]]]
# WITTLET defaults to build-bench/bin/wittlet (then build/bin/wittlet); RUNS per way (default 31);
# QUIPS in the collection (default 100000). TMPDIR chooses the disk.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wittlet=${1:-}
if [ -z "$wittlet" ]; then
  for candidate in "$here/../build-bench/bin/wittlet" "$here/../build/bin/wittlet"; do
    [ -x "$candidate" ] && { wittlet=$candidate; break; }
  done
fi
runs=${2:-31}
quips=${3:-100000}
[ -x "${wittlet:-}" ] || { echo "no wittlet executable: build it, or name it as the first argument"; exit 1; }
fortune=$(command -v fortune || echo /usr/games/fortune)
[ -x "$fortune" ] || { echo "fortune is not installed: scripts/deps.sh bench installs it"; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/wittlet-print.XXXXXX")
window=
cleanup() {
  [ -n "$window" ] && kill "$window" 2>/dev/null && wait "$window" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$root/program" "$root/mail" "$XDG_CONFIG_HOME/Wittlet"
cp "$wittlet" "$root/program/wittlet"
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
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }

# One round of a way: runs pairs, fortune and Wittlet in turn, the order swapped every pair.
measure() {
  local name=$1; shift
  local fort=() witt=()
  "$@" >/dev/null; "$fortune" >/dev/null  # warm the caches
  for i in $(seq 1 "$runs"); do
    if (( i % 2 )); then
      fort+=("$(elapsed "$fortune")"); witt+=("$(elapsed "$@")")
    else
      witt+=("$(elapsed "$@")"); fort+=("$(elapsed "$fortune")")
    fi
  done
  local fr wr fc wc
  fr=$(printf '%s\n' "${fort[@]}" | cut -d' ' -f1 | median)
  wr=$(printf '%s\n' "${witt[@]}" | cut -d' ' -f1 | median)
  fc=$(printf '%s\n' "${fort[@]}" | cut -d' ' -f2 | median)
  wc=$(printf '%s\n' "${witt[@]}" | cut -d' ' -f2 | median)
  printf '%-8s real: wittlet %s, fortune %s, ratio %s   cpu: wittlet %s, fortune %s, ratio %s\n' \
    "$name" "$(ms "$wr")" "$(ms "$fr")" "$(ratio "$wr" "$fr")" \
    "$(ms "$wc")" "$(ms "$fc")" "$(ratio "$wc" "$fc")"
}

echo "Collection of $quips quips, $runs runs per way, medians of the whole process:"
measure own "$root/program/wittlet" --print-signature
measure current "$root/program/wittlet" --print-signature --current

# The window instance answers once its start-up has written the signature file.
rm -f "$root/mail/sig.txt"
QT_QPA_PLATFORM=offscreen "$root/program/wittlet" 2>/dev/null &
window=$!
for _ in $(seq 1 600); do [ -s "$root/mail/sig.txt" ] && break; sleep 0.1; done
[ -s "$root/mail/sig.txt" ] || { echo "the window instance did not start"; exit 1; }
measure running "$root/program/wittlet" --print-signature
