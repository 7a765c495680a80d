#!/usr/bin/env bash
# Runs one of the README's commands, or CI, the way a new user's first run goes: on a fresh
# Debian 12 (a debootstrap folder, never used before), from a fresh clone of this checkout's
# HEAD, on two cores, packages included. Prints every line of output with the seconds since the
# start, then the wall and CPU time and the machine's load before and after; the log goes to
# FOLDER.log. Needs root and debootstrap (Debian's package); the folder must not be inside the
# repository. A pristine system is made once beside the folder (FOLDER.pristine) and copied
# for every run.
#
# Usage: sudo scripts/measure-fresh-debian.sh FOLDER sim|test|ci [CORES [REVISION]]
#   CORES: the cores to run on (0,1); REVISION: what to clone (HEAD), e.g. main for a "before".
#   sim   ./scripts/sim.sh --text --run-for 0 (to the text mode's first lines)
#   test  ./scripts/test.sh
#   ci    .ci/run
#
# What differs from a real machine: the kernel, the network and the disk are the host's, no
# service runs (no systemd, no D-Bus session), the two cores are the host's first two (shared
# with whatever else runs there), packages come from the host's Debian mirror, and npm trusts
# the certificates the host's npm trusts.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
root=${1:?folder}
what=${2:?sim, test or ci}
cores=${3:-0,1}
revision=${4:-HEAD}
case "$what" in
  sim) command="./scripts/sim.sh --text --run-for 0" ;;
  test) command="./scripts/test.sh" ;;
  ci) command="CI=true bash .ci/run" ;;
  *) echo "measure-fresh-debian.sh: sim, test or ci, not $what" >&2; exit 2 ;;
esac
root=$(realpath -m "$root")
case "$root/" in "$repo"/*) echo "the folder must be outside the repository" >&2; exit 2 ;; esac

if [ ! -d "$root.pristine" ]; then
  command -v debootstrap >/dev/null || { echo "debootstrap is not installed" >&2; exit 2; }
  debootstrap bookworm "$root.pristine" http://deb.debian.org/debian
fi
rm -rf "$root"
mkdir -p "$root"
cp -a "$root.pristine/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Where the host reaches the npm registry through a proxy only its own certificate bundle
# trusts, npm in the fresh system gets that bundle (a real machine trusts npm's certificate).
if command -v npm >/dev/null && cafile=$(npm config get cafile 2>/dev/null) && [ -f "$cafile" ]; then
  mkdir -p "$root/etc/ssl" "$root/usr/etc"
  cp "$cafile" "$root/etc/ssl/host-ca-certificates.crt"
  echo "cafile=/etc/ssl/host-ca-certificates.crt" | tee "$root/etc/npmrc" > "$root/usr/etc/npmrc"
fi
git clone -q --no-hardlinks "$repo" "$root/root/brellow"
git -C "$root/root/brellow" checkout -q --detach "$(git -C "$repo" rev-parse "$revision")"

mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
trap 'umount "$root/dev/pts" "$root/dev" "$root/sys" "$root/proc"' EXIT

log=$root.log
start=$(date +%s.%N)
echo "$what on $(git -C "$repo" rev-parse --short "$revision"), cores $cores; load $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$log"
status=0
taskset -c "$cores" /usr/bin/time -f "%e %U %S" -o "$root.time" \
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c "cd /root/brellow && $command" 2>&1 |
  while IFS= read -r line; do
    printf '%7.1f %s\n' "$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { print n - s }')" "$line"
  done | tee -a "$log" || status=$?
read -r wall user sys < <(tail -1 "$root.time")
echo "$what: wall $wall s, cpu $(awk "BEGIN { print $user + $sys }") s; load $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$log"
exit "$status"
