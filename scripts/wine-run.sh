#!/usr/bin/env bash
# Runs a Windows test program under 64-bit Wine in the build's own prefix.
# usage: wine-run.sh PREFIX PROGRAM.exe [ARGS...]
#
# The first run boots the prefix detached and starts a persistent wineserver: a prefix booted by
# the test itself would leave Wine's service processes holding CTest's output pipes.
set -u
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
loader=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
[ -x "$server" ] || server=/usr/lib/wine/wineserver

mkdir -p "$prefix"
(
  flock 9
  pid=$(cat "$prefix/.wineserver.pid" 2>/dev/null || true)
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
    setsid "$server" -f -p </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$prefix/.wineserver.pid"
    sleep 0.2
  fi
  if [ ! -f "$prefix/.booted" ]; then
    setsid "$loader" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    # Xvfb has no window manager: a managed window that hides waits two seconds for it.
    setsid "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      </dev/null >/dev/null 2>&1 9>&-
    touch "$prefix/.booted"
  fi
) 9>"$prefix.lock"

exec "$loader" "$@"
