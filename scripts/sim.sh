#!/usr/bin/env bash
# Sets up, builds and runs brellow-sim on the default simulated session: only the packages and
# the code the program needs (no tests, no benchmarks). Arguments go to brellow-sim (see
# --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh release --target brellow-sim
exec ./build/release/apps/brellow-sim "$@"
