#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own.
# usage: wine-run.sh PREFIX PROGRAM.exe [ARGS...]
#
# The program's architecture (from its PE header) chooses the Wine: x86_64 programs run under the
# 64-bit loader, i686 programs under the 32-bit loader through qemu user-mode emulation. One prefix
# holds one architecture.
#
# Wine's helper processes (services, device hosts, the desktop) quit when the last program of a
# prefix ends and come back as children of the next program, with its standard handles. So the
# program never gets this script's output: it writes into files of the runner's own, which are
# streamed to the caller while it runs and let go of the moment it ends. Whatever it leaves behind
# holds those files, never the caller's pipes.
#
# WINE_RUN_LIMIT=SECONDS ends a program that runs longer, after listing what the prefix is
# running, so that a hang shows what it waited on. WINE_RUN_LANG=LOCALE runs it in that locale, which
# chooses its ANSI code page (ja_JP.UTF-8 gives 932), whether or not this machine has the locale.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 PREFIX PROGRAM.exe [ARGS...]" >&2
  exit 2
fi
prefix=$(realpath -m -- "$1")
program=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"

# 0x14c is i386 in the PE header's machine field; anything else runs as x86_64.
arch=win64
if [ -f "$program" ]; then
  pe=$(od -A n -t u4 -j 60 -N 4 "$program" 2>/dev/null | tr -d ' ')
  [ -n "$pe" ] && [ "$(od -A n -t x2 -j $((pe + 4)) -N 2 "$program" 2>/dev/null | tr -d ' ')" = 014c ] &&
    arch=win32
elif [ -f "$prefix/.arch" ]; then
  arch=$(cat "$prefix/.arch")
fi
wine_env "$prefix" "$arch" || exit 1

mkdir -p "$prefix"
if [ -f "$prefix/.arch" ] && [ "$(cat "$prefix/.arch")" != "$arch" ]; then
  echo "wine-run: $prefix holds $(cat "$prefix/.arch") programs, not $arch" >&2
  exit 2
fi
(
  flock 9
  pid=$(cat "$prefix/.wineserver.pid" 2>/dev/null || true)
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
    setsid "$WINE_SERVER" -f -p </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$prefix/.wineserver.pid"
    sleep 0.2
  fi
  if [ ! -f "$prefix/.booted" ]; then
    # A new prefix is made and its services started by the first program; "wineboot -i" would
    # start a second service manager beside the first, and the two would answer in turn.
    setsid "${WINE_LOADER[@]}" wineboot -u </dev/null >/dev/null 2>&1 9>&-
    # Xvfb has no window manager: a managed window that hides waits two seconds for it.
    setsid "${WINE_LOADER[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      </dev/null >/dev/null 2>&1 9>&-
    echo "$arch" >"$prefix/.arch"
    touch "$prefix/.booted"
  fi
) 9>"$prefix.lock"

# Every descriptor is opened here, before the files are removed, so neither the program nor a
# reader can start after its file is gone.
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
exec {out_w}>"$out" {err_w}>"$err" {out_r}<"$out" {err_r}<"$err"
rm -f "$out" "$err"
# The locale goes to Wine alone: a shell warns about a locale the machine does not have.
locale_env=()
[ -n "${WINE_RUN_LANG:-}" ] && locale_env=(env "LANG=$WINE_RUN_LANG" "LC_ALL=$WINE_RUN_LANG")
"${locale_env[@]}" "${WINE_LOADER[@]}" "$program" "$@" </dev/null >&$out_w 2>&$err_w {out_r}<&- {err_r}<&- &
child=$!
trap 'kill -9 $child 2>/dev/null' INT TERM HUP
tail -s 0.1 --pid=$child -f -c +1 <&$out_r {out_w}>&- {err_w}>&- {err_r}<&- &
readers=$!
tail -s 0.1 --pid=$child -f -c +1 <&$err_r >&2 {out_w}>&- {err_w}>&- {out_r}<&- &
readers="$readers $!"
exec {out_w}>&- {err_w}>&- {out_r}<&- {err_r}<&-

if [ -n "${WINE_RUN_LIMIT:-}" ]; then
  sleep "$WINE_RUN_LIMIT" </dev/null >/dev/null 2>&1 &
  timer=$!
  wait -n -p ended $child $timer
  status=$?
  if [ "$ended" != "$child" ]; then
    {
      echo "wine-run: $(basename "$program") still runs after $WINE_RUN_LIMIT s; the prefix runs:"
      wine_processes "$prefix"
    } >&2
    kill -9 $child 2>/dev/null
    wait $child 2>/dev/null
    status=124
  fi
  kill $timer 2>/dev/null
else
  wait $child
  status=$?
fi
# shellcheck disable=SC2086
wait $readers
exit $status
