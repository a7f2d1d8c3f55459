#!/usr/bin/env bash
# Builds both flavours and runs every test: the i686 build's host-side checks, then the x86_64
# build's tests under Wine on a virtual display.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/setup.sh || exit 1

jobs=$(nproc)
status=0
for preset in win32 win64; do
  cmake --preset $preset >/dev/null || exit 1
  cmake --build --preset $preset -j "$jobs" || exit 1
done

ctest --preset win32 || status=1

prefix="$top/build/win64/wineprefix"
xvfb-run -a ctest --preset win64 -j "$jobs" || status=1
scripts/wine-stop.sh "$prefix"
exit $status
