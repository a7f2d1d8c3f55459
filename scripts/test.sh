#!/usr/bin/env bash
# Builds both flavours and runs every test of each under Wine on a virtual display: the x86_64
# build natively, the shipped i686 build under qemu's user-mode emulation.
# usage: test.sh [CTEST ARGS...]   (for example -R papertool)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/setup.sh || { echo "test.sh: the set-up failed (see above); nothing was built or tested" >&2; exit 1; }

jobs=$(nproc)
for preset in win64 win32; do
  cmake --preset $preset >/dev/null || { echo "test.sh: configuring the $preset build failed" >&2; exit 1; }
  cmake --build --preset $preset -j "$jobs" || { echo "test.sh: the $preset build failed" >&2; exit 1; }
done

trap 'for p in win64 win32; do scripts/wine-stop.sh "$top/build/$p/wineprefix"; done' EXIT
status=0
for preset in win64 win32; do
  started=$(date +%s)
  xvfb-run -a ctest --preset $preset -j "$jobs" "$@" || status=1
  scripts/wine-stop.sh "$top/build/$preset/wineprefix"
  echo "== $preset tests: $(($(date +%s) - started)) s"
done
exit $status
