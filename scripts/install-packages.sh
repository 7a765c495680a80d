#!/usr/bin/env bash
# Installs the Debian packages named (apt-get; through sudo when not root). The callers decide
# what is missing.
set -euo pipefail
(($#)) || exit 0
echo "Installing: $*"
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "$@"
