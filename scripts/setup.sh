#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) when something is missing, then
# configures and builds one preset: release (default), debug, asan, tsan or fuzz (clang's
# libFuzzer; scripts/fuzz.sh).
#
# Usage: scripts/setup.sh [preset] [--configure-only] [--target NAME]
#   --configure-only  stop after configuring
#   --target NAME     build NAME and what it needs, nothing else. brellow-sim needs only the
#                     application's packages; `benchmarks` (or one *_bench) brings the libraries
#                     the benchmarks compare against. Without it: everything but the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-release}"
shift || true
configure_only=0
target=""
while (($#)); do
  case "$1" in
    --configure-only) configure_only=1 ;;
    --target) target="${2:?--target needs a name}"; shift ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# What every build needs: the tools and the application's libraries and fonts.
packages=(g++ cmake ninja-build pkg-config ccache mold
          nlohmann-json3-dev libdeflate-dev libisal-dev qt6-base-dev
          libcurl4-openssl-dev liburiparser-dev
          fonts-inter fonts-noto-cjk fonts-material-design-icons-iconfont)
tests=(libgtest-dev libgmock-dev libcpp-httplib-dev zlib1g-dev libpng-dev
       xvfb libxtst-dev libx11-dev)
benchmarks=(libbenchmark-dev libspdlog-dev libpixman-1-dev libstb-dev libvips-dev)
case "$target" in
  brellow-sim) ;;
  benchmarks | *_bench) packages+=("${tests[@]}" "${benchmarks[@]}") ;;
  *) packages+=("${tests[@]}") ;;
esac
# clang's libFuzzer only for the fuzz preset: the other builds use g++.
[ "$preset" = fuzz ] && packages+=(clang-14 libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
./scripts/install-packages.sh ${missing[@]+"${missing[@]}"}

cmake --preset "$preset" >/dev/null
((configure_only)) && exit 0
cmake --build --preset "$preset" -j "$(nproc)" ${target:+--target "$target"}
