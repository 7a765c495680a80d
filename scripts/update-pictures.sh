#!/usr/bin/env bash
# Draws every picture anew: the picture tests' references in tests/ui/pictures/ and the
# README's pictures in docs/pictures/ (the demo script, run by their test). The one way to
# change either. Look at what changed (git status tests/ui/pictures docs/pictures; open the
# PNGs) before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh release
BRELLOW_UPDATE_PICTURES=1 ctest --preset release -L ui -j "$(nproc)"
