#!/usr/bin/env bash
# Builds one fuzz target in the fuzz preset (clang's libFuzzer with the address and
# undefined-behaviour sanitizers) and runs it for a chosen time:
#
#   ./scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   ./scripts/fuzz.sh png_decoder 600
#   ./scripts/fuzz.sh --list
#
# The run starts from a copy of the seed corpus fuzz/corpus/TARGET/ in build/fuzz/corpus/TARGET/
# (kept between runs, so runs build on each other); what the fuzzer finds goes there, never into
# the repository. A crashing input is written to build/fuzz/findings/TARGET/ and the script
# exits non-zero. The last line gives executions, coverage (cov: edges, ft: features) and time.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(session_file user_defaults companion_file png_decoder update_manifest version_compare
         scenario_script)

if [ "${1:-}" = --list ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
if [ $# -lt 2 ] || [[ ! " ${targets[*]} " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]   (targets: ${targets[*]})" >&2
  exit 2
fi
target="$1" seconds="$2"
shift 2

# clang and its libFuzzer runtime come from Debian's packages (scripts/setup.sh lists them).
./scripts/setup.sh fuzz --configure-only >/dev/null
cmake --build --preset fuzz --target "${target}_fuzzer" >/dev/null

corpus="build/fuzz/corpus/$target"
findings="build/fuzz/findings/$target"
log="build/fuzz/logs/$target.log"
mkdir -p "$corpus" "$findings" "$(dirname "$log")"
cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true

options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
         -artifact_prefix="$findings/")
[ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

# The targets that read real files keep them in memory when the system offers a place for it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The machine is shared: one fuzzer at a time, at a lower priority.
status=0
nice -n 10 "build/fuzz/fuzz/${target}_fuzzer" "${options[@]}" "$@" "$corpus" >"$log" 2>&1 ||
  status=$?

last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
time=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1 | awk '{print $5}')
cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
found=$(find "$findings" -type f | wc -l)
echo "$target: ${runs:-?} executions, cov ${cov:-?}, ft ${ft:-?}, ${time:-$seconds} s," \
     "corpus $(find "$corpus" -type f | wc -l) files, $found findings (log: $log)"
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|check failed|runtime error' "$log" | head -n 5 >&2 || true
  echo "$target: the fuzzer stopped with status $status; inputs in $findings/" >&2
fi
exit "$status"
