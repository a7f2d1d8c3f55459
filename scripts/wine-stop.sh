#!/usr/bin/env bash
# Ends the persistent wineserver of a prefix that wine-run.sh started, and with it every process
# of the prefix.
# usage: wine-stop.sh PREFIX
set -u
prefix=$(realpath -m -- "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
pid=$(cat "$prefix/.wineserver.pid" 2>/dev/null || true)
if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
  WINEPREFIX=$prefix "$WINE_SERVER" -k 2>/dev/null || kill "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
fi
rm -f "$prefix/.wineserver.pid"
