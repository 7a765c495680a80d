#!/usr/bin/env bash
# Sets up, builds and runs the test suite of one build: release (default), debug, asan
# (address + undefined behaviour sanitizers) or tsan (thread sanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-release}"
./scripts/setup.sh "$preset"

case "$preset" in
  asan) export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1" \
          LSAN_OPTIONS="suppressions=$PWD/tests/lsan_suppressions.txt" ;;
  tsan) ;;  # options and suppressions come with the test preset
esac

# ThreadSanitizer cannot map its shadow memory under the high address-space randomisation of
# recent kernels; run that suite without randomisation.
runner=()
if [ "$preset" = tsan ] && command -v setarch >/dev/null; then runner=(setarch "$(uname -m)" -R); fi

"${runner[@]}" ctest --preset "$preset" -j "$(nproc)" --no-tests=error
