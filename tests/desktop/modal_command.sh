#!/usr/bin/env bash
# A command handed over while the window waits in "Delete this record?", on a real desktop: the
# command waits until the box is answered, Yes deletes the record the user chose (not the one
# the command would show), and the command then prints its signature with status 0.
#   modal_command.sh WITTLET_BINARY
set -euo pipefail
binary=$1

root=$(mktemp -d /tmp/wittlet-modal.XXXXXX)
# The program saves its settings as it ends: the folder goes once it has ended.
trap 'kill "${pid:-}" "${command:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root"' EXIT
quips=("alpha quip" "beta quip" "gamma quip" "delta quip" "epsilon quip")
printf '%-250s' "${quips[@]}" >"$root/quips.dat"

fail() { echo "FAIL: $*"; cat "$root/wittlet.log" 2>/dev/null; exit 1; }
. "$(dirname "$0")/lib.sh"
start_with_sig_file "$binary" "$root/quips.dat"

caption=$(xdotool getwindowname "$main")
chosen=$(sed -n 's/.*Record  *\([0-9]*\)  *of.*/\1/p' <<<"$caption")
[ -n "$chosen" ] || fail "no record in the caption: $caption"
box=$(press_for_window "$main" shift+Delete '^Wittlet$') || fail "Delete did not ask"

"$root/program/wittlet" --print-signature >"$root/out.txt" 2>"$root/err.txt" &
command=$!
# Before the box is answered the command must not be: give it the time it took before.
for _ in $(seq 1 20); do kill -0 "$command" 2>/dev/null || break; sleep 0.1; done
kill -0 "$command" 2>/dev/null || fail "the command was answered while the box waited: $(cat "$root/out.txt" "$root/err.txt")"
press "$box" key Return
status=0; wait "$command" || status=$?
command=
[ "$status" = 0 ] || fail "the command ended with status $status: $(cat "$root/err.txt")"
grep -q '^>> .* <<$' "$root/out.txt" || fail "the command printed: $(cat "$root/out.txt")"

expected=("${quips[@]:0:$((chosen - 1))}" "${quips[@]:$chosen}")
printf '%-250s' "${expected[@]}" | cmp - "$root/program/quip.dat" ||
  fail "record $chosen was not the one deleted: $(tr -s ' ' <"$root/program/quip.dat")"
kill -0 "$pid" || fail "the window instance ended"
echo "PASS: the command waited for the box; record $chosen, the one chosen, was deleted"
