#!/usr/bin/env bash
# Peak resident memory of `wittlet --import FILE` against the size of FILE: an import reads its
# file in blocks and keeps an index of about ten to twenty bytes a quip, so the peak should stay
# nearly flat from 1 MB to 100 MB, far below the file's size (it was 36 times the file).
#   bench/import_memory.sh [WITTLET [SIZES_IN_MB...]]
# WITTLET defaults to build-bench/bin/wittlet (then build/bin/wittlet, build-dev/bin/wittlet);
# SIZES default to 1 10 100. Each file holds one quip a line, 40 to 160 characters, all
# different, and is imported into an empty collection; then /dev/zero and /dev/urandom, which are
# refused before a byte is read. Prints size, quips, peak RSS, seconds, and the command's status.
# TMPDIR chooses the disk (it needs about 3.5 times the largest size free).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wittlet=${1:-}
[ $# -gt 0 ] && shift
if [ -z "$wittlet" ]; then
  for candidate in "$here/../build-bench/bin/wittlet" "$here/../build/bin/wittlet" \
                   "$here/../build-dev/bin/wittlet"; do
    [ -x "$candidate" ] && { wittlet=$candidate; break; }
  done
fi
[ -x "${wittlet:-}" ] || { echo "no wittlet executable: build it, or name it as the first argument"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (Debian package time)"; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10 100)

root=$(mktemp -d "${TMPDIR:-/tmp}/wittlet-import-memory.XXXXXX")
trap 'rm -rf "$root"' EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=offscreen
mkdir -p "$root/program" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The copy keeps its collection beside itself, as a portable copy does.
cp "$wittlet" "$root/program/wittlet"

# One quip a line: a number, then words up to a length of 40 to 160 characters.
make_file() { # MB FILE
  awk -v bytes=$(( $1 * 1024 * 1024 )) 'BEGIN {
    split("quip signature tagline every message ends with a short thought daily random mail words of", w, " ")
    state = 4711; total = 0
    for (i = 1; total < bytes; ++i) {
      state = (state * 69069 + 1) % 4294967296
      len = 40 + state % 121
      line = "Quip " i ":"
      while (length(line) < len) { state = (state * 69069 + 1) % 4294967296; line = line " " w[1 + state % 15] }
      print line; total += length(line) + 1
    }
  }' >"$2"
}

measure() { # LABEL FILE
  rm -f "$root/program/quip.dat" "$root/program/quip.tmp"
  local status=0
  /usr/bin/time -v -o "$root/time.txt" "$root/program/wittlet" --import "$2" \
    >"$root/out.txt" 2>"$root/err.txt" || status=$?
  local rss seconds quips
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$root/time.txt")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$root/time.txt")
  quips=0
  [ -f "$root/program/quip.dat" ] && quips=$(( $(stat -c %s "$root/program/quip.dat") / 250 ))
  printf '%-14s %10s quips  peak %7.1f MB  %8s  status %d  %s\n' "$1" "$quips" \
    "$(echo "$rss / 1024" | bc -l)" "$seconds" "$status" \
    "$(head -c 120 "$root/err.txt" | tr '\n' ' ')"
}

echo "wittlet --import, peak resident memory ($(date -u +%Y-%m-%d), $(nproc) cores)"
for mb in "${sizes[@]}"; do
  make_file "$mb" "$root/input.txt"
  measure "${mb} MB" "$root/input.txt"
  rm -f "$root/input.txt"
done
measure "/dev/zero" /dev/zero
measure "/dev/urandom" /dev/urandom
