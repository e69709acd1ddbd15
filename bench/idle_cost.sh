#!/usr/bin/env bash
# What Wittlet costs while it waits in the tray: the window hidden, the timer at 0.2 minutes
# (a tick every 12 s) and the sent-file watch on, with no message sent.
#   bench/idle_cost.sh WITTLET_BINARY [SECONDS]      (default 60 s; needs scripts/deps.sh test)
# Runs the program on a virtual desktop with a tray (tests/desktop/with-desktop.sh) and reports
#   - wake-ups: the context switches of every thread of the process (/proc/PID/task/*/status),
#     beside the ticks its timer demands over the same time
#   - CPU: user + system time over the time, as a share of one core
#   - memory: the resident size at the start and the end of the time
#   - file access: over two more ticks, under strace, what the process did with the sent-mail
#     file (its size looked at, never opened or read)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "$1")
seconds=${2:-60}
if [ -z "${WITTLET_IDLE_INNER:-}" ]; then
  export WITTLET_IDLE_INNER=1 QT_QPA_PLATFORM=xcb
  exec "$here/tests/desktop/with-desktop.sh" "$0" "$binary" "$seconds"
fi

root=$(mktemp -d /tmp/wittlet-idle.XXXXXX)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$root"' EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config
mkdir -p "$XDG_CONFIG_HOME/Wittlet" "$root/program" "$root/mail"
# The program is the executable and the modules beside it.
cp "$binary" "$(dirname "$binary")"/wittlet-*.so "$root/program/"
for i in $(seq 1 1000); do printf '%-250s' "Quip number $i"; done >"$root/program/quip.dat"
head -c 5000000 /dev/zero >"$root/mail/Sent"
cat >"$XDG_CONFIG_HOME/Wittlet/Wittlet.conf" <<CONF
[Options]
TimerEnable=1
TimeDelay=12000
WittletStartMin=1

[SentFile]
Watch=1
Path=$root/mail/
Name=Sent

[SigFile]
Path=$root/mail/
Name=sig.txt
CONF

cd "$root/program"
./wittlet >"$root/wittlet.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do [ -s "$root/mail/sig.txt" ] && break; sleep 0.1; done
[ -s "$root/mail/sig.txt" ] || { echo "the program did not start"; exit 1; }
# Start-up's own work settles, and the worker threads it used expire (Qt's pool keeps an idle
# thread for 30 s), so every thread measured lives through the whole time.
sleep 35

# Context switches per thread, as "tid count" lines; a thread that ends between two readings
# takes its count with it, so the difference is taken thread by thread.
switches() {
  local s
  for s in /proc/"$pid"/task/*/status; do
    awk -v tid="$(basename "$(dirname "$s")")" '/ctxt_switches/ {n += $2} END {print tid, n}' "$s"
  done
}
cpu_ticks() { awk '{print $14 + $15}' /proc/"$pid"/stat; }
rss_kb() { awk '/VmRSS/ {print $2}' /proc/"$pid"/status; }

threads=$(ls /proc/"$pid"/task | wc -l)
switches >"$root/s0"; c0=$(cpu_ticks); m0=$(rss_kb); t0=$(date +%s.%N)
for i in $(seq 1 "$seconds"); do
  sleep 1
  [ $((i % 20)) -eq 0 ] && echo "resident memory after $i s: $(rss_kb) kB"
done
switches >"$root/s1"; c1=$(cpu_ticks); m1=$(rss_kb); t1=$(date +%s.%N)
# Threads present at both readings count their difference; a thread born meanwhile its whole
# count; one that ended meanwhile is lost (reported).
switched=$(awk 'NR == FNR {before[$1] = $2; next} {d += $2 - ($1 in before ? before[$1] : 0); seen[$1] = 1}
                END {print d}' "$root/s0" "$root/s1")
ended=$(awk 'NR == FNR {before[$1] = 1; next} {delete before[$1]} END {print length(before)}' "$root/s0" "$root/s1")
hz=$(getconf CLK_TCK)
elapsed=$(echo "$t1 - $t0" | bc -l)
ticks=$(echo "$elapsed / 12" | bc)
echo "time measured:        ${elapsed%.*} s, $threads threads"
echo "timer ticks demanded: $ticks (one each 12 s)"
echo "context switches:     $switched over every thread ($(echo "scale=2; $switched / $elapsed" | bc -l) per second; $ended threads ended meanwhile)"
echo "CPU:                  $((c1 - c0)) ticks of 1/$hz s = $(echo "scale=4; 100 * ($c1 - $c0) / $hz / $elapsed" | bc -l) % of a core"
echo "resident memory:      $m0 kB at the start, $m1 kB at the end"

# File access over two ticks, seen by strace (which adds its own switches, so it runs apart).
strace -f -qq -e trace=%file,%desc -o "$root/strace.log" -p "$pid" &
tracer=$!
sentpath="\"$root/mail/Sent\""
for _ in $(seq 1 300); do
  looks=$(grep -cF "$sentpath" "$root/strace.log" 2>/dev/null || true)
  [ "${looks:-0}" -ge 2 ] && break
  sleep 0.1
done
kill "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
echo "sent-mail file calls over two ticks:"
grep -F "$sentpath" "$root/strace.log" | sed -E 's/^[0-9]+ +//; s/\{stx_mask.*stx_size=([0-9]+).*\}/{... stx_size=\1 ...}/' | sed 's/^/  /'
if grep -F "$sentpath" "$root/strace.log" | grep -qE 'open|read'; then
  echo "the sent-mail file was opened or read"
  exit 1
fi
