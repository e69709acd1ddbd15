#!/usr/bin/env bash
# A signature printed while the window runs, on a real desktop: the command goes through the
# window instance, and afterwards the window shows the printed quip (its caption names the
# quip's record).
#   print_signature.sh WITTLET_BINARY
set -euo pipefail
binary=$1

root=$(mktemp -d /tmp/wittlet-print.XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root"' EXIT
quips=("alpha quip" "beta quip" "gamma quip")
printf '%-250s' "${quips[@]}" >"$root/quips.dat"

fail() { echo "FAIL: $*"; cat "$root/wittlet.log" 2>/dev/null; exit 1; }
. "$(dirname "$0")/lib.sh"
start_with_sig_file "$binary" "$root/quips.dat"

for round in 1 2 3 4 5; do
  out=$("$root/program/wittlet" --print-signature) || fail "round $round: status $?"
  record=
  for i in 0 1 2; do
    [ "$out" = ">> ${quips[$i]} <<" ] && record=$((i + 1))
  done
  [ -n "$record" ] || fail "round $round printed: $out"
  # The window's caption follows the quip on show.
  caption=
  for _ in $(seq 1 100); do
    caption=$(xdotool getwindowname "$main")
    case $caption in *"Record  $record  of   3") break ;; esac
    sleep 0.1
  done
  case $caption in
    *"Record  $record  of   3") echo "round $round: printed record $record, the window shows it" ;;
    *) fail "round $round printed record $record, the window shows: $caption" ;;
  esac
  grep -q ">> ${quips[$((record - 1))]} <<" "$root/mail/sig.txt" || fail "the signature file was not rewritten"
done
kill -0 "$pid" || fail "the window instance ended"
echo "PASS: every print went through the window, which shows the printed quip"
