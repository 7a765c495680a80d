#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) when something is missing, then
# configures and builds one preset: release (default), debug, asan, tsan or fuzz (clang's
# libFuzzer; scripts/fuzz.sh). With --configure-only as second argument it stops after
# configuring.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-release}"
packages=(g++ cmake ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libspdlog-dev
          libdeflate-dev libisal-dev zlib1g-dev libpng-dev
          qt6-base-dev libpixman-1-dev libstb-dev libvips-dev
          libcurl4-openssl-dev liburiparser-dev libcpp-httplib-dev
          fonts-inter fonts-noto-cjk fonts-material-design-icons-iconfont
          xvfb libxtst-dev libx11-dev)
# clang's libFuzzer only for the fuzz preset: the other builds use g++.
[ "$preset" = fuzz ] && packages+=(clang-14 libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

cmake --preset "$preset" >/dev/null
[ "${2:-}" = --configure-only ] && exit 0
cmake --build --preset "$preset" -j "$(nproc)"
