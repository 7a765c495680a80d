#!/usr/bin/env bash
# Draws every picture test's picture anew and makes it the reference in tests/ui/pictures/.
# Look at what changed (git status tests/ui/pictures; open the PNGs) before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh release
BRELLOW_UPDATE_PICTURES=1 ctest --preset release -L ui -j "$(nproc)"
