#!/usr/bin/env bash
# Counts the wake-ups of the whole brellow-sim process (every thread's voluntary and involuntary
# context switches, from /proc), at rest and while a script sweeps the pointer along the Dock
# in real time. Prints wake-ups per second, in total and per thread. Needs a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=./build/release/apps/brellow-sim
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# Sum of context switches per thread name of process $1, as "name count" lines.
switches() {
  for task in /proc/"$1"/task/*; do
    local name count
    name=$(cat "$task/comm" 2>/dev/null) || continue
    count=$(awk '/ctxt_switches/ {s += $2} END {print s}' "$task/status" 2>/dev/null) || continue
    echo "$name $count"
  done | awk '{s[$1] += $2} END {for (n in s) print n, s[n]}' | sort
}

# measure LABEL SECONDS PID: samples, waits, samples again, prints the rates.
measure() {
  local label=$1 seconds=$2 pid=$3 before after
  before=$(switches "$pid")
  sleep "$seconds"
  after=$(switches "$pid")
  echo "== $label ($seconds s)"
  join -a 2 -e 0 -o 0,1.2,2.2 <(echo "$before") <(echo "$after") |
    awk -v s="$seconds" '{r = ($3 - $2) / s; t += r; printf "  %-18s %8.1f /s\n", $1, r} END {printf "  %-18s %8.1f /s\n", "whole process", t}'
}

"$sim" --home "$home/rest" --run-for 40 > /dev/null &
pid=$!
sleep 5  # launch and the first refreshes
measure "at rest" 30 "$pid"
wait "$pid"

"$sim" --home "$home/moving" --script sessions/scripts/pointer-over-dock.txt --real-time > /dev/null &
pid=$!
sleep 1
measure "pointer sweeping along the Dock" 3 "$pid"
wait "$pid"
