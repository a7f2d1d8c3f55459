#!/usr/bin/env bash
# The set-up, then the x86_64 build of the targets given, for the scripts that try the programs by
# hand. Says which step failed.
# usage: build-win64.sh TARGET...
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
caller=${BUILD_CALLER:-build-win64.sh}
scripts/setup.sh || { echo "$caller: the set-up failed (see above); nothing was built" >&2; exit 1; }
cmake --preset win64 >/dev/null || { echo "$caller: configuring the win64 build failed" >&2; exit 1; }
cmake --build --preset win64 -j "$(nproc)" --target "$@" >/dev/null ||
  { echo "$caller: the build failed (the compiler's messages are above)" >&2; exit 1; }
