#!/usr/bin/env bash
# Runs the whole suite of both flavours from a fresh clone of this checkout's HEAD, several times
# in a row, each time in new Wine prefixes, with CTest running twice as many tests as there are
# cores while a parallel build of the project loads the machine. Any test that hangs or fails
# fails the run.
# usage: stress-test.sh [ROUNDS]   (default 3; the clone goes to a new folder under /tmp)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
"$top/scripts/setup.sh" || { echo "stress-test.sh: the set-up failed (see above)" >&2; exit 1; }

work=$(mktemp -d /tmp/labelsuite-stress.XXXXXX)
git clone -q "$top" "$work/clone" || exit 1
cd "$work/clone" || exit 1
echo "== clone of $(git rev-parse --short HEAD) in $work/clone"

cores=$(nproc)
for preset in win64 win32; do
  cmake --preset $preset >/dev/null || exit 1
  cmake --build --preset $preset -j "$cores" >/dev/null || exit 1
done
cmake -S . -B build/load -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null ||
  exit 1

stop_wine() { for p in win64 win32; do scripts/wine-stop.sh "$PWD/build/$p/wineprefix"; done; }
load=
stop_load() {
  [ -n "$load" ] && kill -- -"$load" 2>/dev/null
  load=
}
trap 'stop_load; stop_wine' EXIT

status=0
for round in $(seq "$rounds"); do
  stop_wine
  rm -rf build/win64/wineprefix* build/win32/wineprefix*
  setsid bash -c 'while cmake --build build/load --clean-first -j "$1" >/dev/null 2>&1; do :; done' \
    load "$cores" </dev/null >/dev/null 2>&1 &
  load=$!
  for preset in win64 win32; do
    started=$(date +%s)
    if xvfb-run -a ctest --preset $preset -j $((2 * cores)) --output-on-failure >"$work/round$round-$preset.log" 2>&1
    then result=passed
    else result=FAILED; status=1
    fi
    echo "== round $round, $preset: $result in $(($(date +%s) - started)) s ($work/round$round-$preset.log)"
    grep -E "tests passed|Timeout|\*\*\*Failed|\*\*\*Exception" "$work/round$round-$preset.log"
  done
  stop_load
done
stop_wine
trap - EXIT
. scripts/wine-env.sh
left=$(for p in win64 win32; do wine_processes "$PWD/build/$p/wineprefix"; done)
if [ -n "$left" ]; then
  echo "== processes left behind:"
  echo "$left"
  status=1
fi
[ $status -eq 0 ] && echo "== all rounds passed" && rm -rf "$work"
exit $status
