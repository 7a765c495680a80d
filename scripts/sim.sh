#!/usr/bin/env bash
# Sets up, builds and runs brellow-sim on the default simulated session. Arguments go to
# brellow-sim (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh release
exec ./build/release/apps/brellow-sim "$@"
