#!/usr/bin/env bash
# Measures what a fresh clone costs without the compiler cache, step by step, as docs/build.md
# reports it: each step's wall time, CPU time (user + system) and the machine's load before
# and after (on a shared machine the wall time says little; the CPU time is the build's own).
#
#   sim    ./scripts/sim.sh up to the text mode's first line, in a clone of its own
#   test   ./scripts/test.sh (release: build and suite)
#   macos  ./scripts/macos-check.sh (after test, whose configure it uses; toolchain included)
#   objc   ./scripts/objc-check.sh (the macOS adapter's Objective-C++ syntax check)
#   asan   ./scripts/test.sh asan
#   tsan   ./scripts/test.sh tsan
#
# Usage: scripts/measure-build.sh [step...]   (default: all, in that order; test, asan and tsan
# share one clone, as .ci/run does). The packages are installed by the steps as needed; run
# once beforehand to leave package downloads out. Clones go to build/measure/.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
steps=("$@")
((${#steps[@]})) || steps=(sim test macos objc asan tsan)
out=$source_dir/build/measure
mkdir -p "$out"
export CCACHE_DISABLE=1

clone() {
  rm -rf "$out/$1"
  git clone -q --no-hardlinks "$source_dir" "$out/$1"
}

# measure NAME FOLDER COMMAND...: runs COMMAND in FOLDER, prints one line of figures.
measure() {
  local name=$1 folder=$2
  shift 2
  local load_before
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  (cd "$folder" && /usr/bin/time -f "%e %U %S" -o "$out/$name.time" "$@") > "$out/$name.log" 2>&1 ||
    { echo "$name failed: see $out/$name.log"; return 1; }
  read -r wall user sys < <(tail -1 "$out/$name.time")
  printf '%-6s wall %7.0f s   cpu %7.0f s (user %.0f, sys %.0f)   load %s -> %s\n' "$name" \
    "$wall" "$(awk "BEGIN { print $user + $sys }")" "$user" "$sys" "$load_before" \
    "$(cut -d' ' -f1 /proc/loadavg)"
}

echo "$(nproc) cores; $(git rev-parse --short HEAD)"
for step in "${steps[@]}"; do
  case "$step" in
    sim) clone sim && measure sim "$out/sim" ./scripts/sim.sh --text --run-for 0 ;;
    test) clone ci && measure test "$out/ci" ./scripts/test.sh ;;
    macos) measure macos "$out/ci" ./scripts/macos-check.sh ;;
    objc) measure objc "$out/ci" ./scripts/objc-check.sh ;;
    asan | tsan) measure "$step" "$out/ci" ./scripts/test.sh "$step" ;;
    *) echo "unknown step $step" >&2; exit 2 ;;
  esac
done
