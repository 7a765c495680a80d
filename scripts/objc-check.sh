#!/usr/bin/env bash
# The Objective-C++ syntax check: every .mm file of the macOS adapter (src/platform/mac), of
# the Mac application (apps/brellow) and of the Mac-only tests (tests/mac) is parsed by clang-14 against Debian's GNUstep headers,
# the tests' Core Foundation stand-in and our declarations of the macOS-only entries the files
# use (tests/objc_check/macos_only_entries.h): a file that does not parse, calls an entry with
# the wrong arguments or mixes up our types with the system's fails here. Warnings are errors.
#
# GNUstep's runtime is GCC's, which has no ARC: the files are written for ARC (a Mac compiles
# them with -fobjc-arc) and checked here without it. Syntax only: nothing is compiled to code,
# and what the system does with the calls is for tests/mac on a Mac.
#
# Usage: scripts/objc-check.sh [jobs]   (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs="${1:-$(nproc)}"
out=$root/build/objc-check

packages=(clang-14 libgnustep-base-dev libgnustep-gui-dev gnustep-make libblocksruntime-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
./scripts/install-packages.sh ${missing[@]+"${missing[@]}"}

# GNUstep's headers include <objc/blocks_runtime.h>, which Debian's libobjc does not ship; the
# blocks runtime's own header stands in.
mkdir -p "$out/shim/objc"
echo '#include <Block.h>' > "$out/shim/objc/blocks_runtime.h"

mapfile -t files < <(find src/platform/mac apps/brellow tests/mac -name '*.mm' 2>/dev/null | sort)
echo "Objective-C++ check: ${#files[@]} files, $jobs jobs"
started=$SECONDS
status=0
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} sh -c '
  clang++-14 -x objective-c++ -std=c++20 -fsyntax-only \
    -fobjc-runtime=gcc -fconstant-string-class=NSConstantString -fobjc-exceptions -fexceptions \
    -fblocks -DGNUSTEP -DGNUSTEP_BASE_LIBRARY=1 -DGNU_GUI_LIBRARY=1 -DGNU_RUNTIME=1 \
    -D_NATIVE_OBJC_EXCEPTIONS -Wall -Wextra -Werror -Wno-arc-bridge-casts-disallowed-in-nonarc \
    -I"$0/shim" -I/usr/include/GNUstep -I/usr/lib/gcc/x86_64-linux-gnu/12/include \
    -I"$1/src" -I"$1/tests/mac_translation" -I"$1/tests/objc_check" -I"$1/apps" -I"$1/tests" \
    -isystem /usr/include/gtest "{}" \
    && echo "  ok {}"' "$out" "$root" || status=$?
echo "Objective-C++ check: $((SECONDS - started)) s, $([ $status = 0 ] && echo passed || echo FAILED)"
exit $status
