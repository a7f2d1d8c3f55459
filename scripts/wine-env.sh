# Wine set-up shared by the runner and the scripts that stop or inspect a prefix; sourced.

# The 64-bit server serves both architectures.
WINE_SERVER=/usr/lib/wine/wineserver64
[ -x "$WINE_SERVER" ] || WINE_SERVER=/usr/lib/wine/wineserver

# wine_env PREFIX win64|win32: exports the prefix's environment and sets WINE_LOADER, an array:
# the command that starts a Windows program.
wine_env() {
  local prefix=$1 arch=$2
  export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ "$arch" = win64 ]; then
    WINE_LOADER=(/usr/lib/wine/wine64)
    return 0
  fi
  # The 32-bit loader runs under qemu. Wine starts every new process by running wine-preloader,
  # else wine, from the loader's own folder, and finds its libraries relative to it: so it runs
  # from a folder of ours that mirrors the system's layout, whose preloader goes through qemu.
  local qemu
  qemu=$(command -v qemu-i386) || { echo "wine-run: qemu-i386 is missing (scripts/setup.sh)" >&2; return 1; }
  [ -x /usr/lib/wine/wine ] || { echo "wine-run: the 32-bit Wine is missing (scripts/setup.sh)" >&2; return 1; }
  local root=$prefix.loader
  if [ ! -x "$root/lib/wine/wine-preloader" ]; then
    local tmp
    tmp=$(mktemp -d "$prefix.loader.XXXXXX") || return 1
    mkdir -p "$tmp/lib/wine" "$tmp/lib/i386-linux-gnu" "$tmp/share"
    cp /usr/lib/wine/wine "$tmp/lib/wine/wine"
    printf '#!/bin/sh\nexec %s -L / "$@"\n' "$qemu" >"$tmp/lib/wine/wine-preloader"
    chmod +x "$tmp/lib/wine/wine-preloader"
    ln -s /usr/lib/i386-linux-gnu/wine "$tmp/lib/i386-linux-gnu/wine"
    ln -s /usr/share/wine "$tmp/share/wine"
    mv -T "$tmp" "$root" 2>/dev/null || rm -rf "$tmp"  # another runner made it first
  fi
  WINE_LOADER=("$qemu" -L / "$root/lib/wine/wine")
}

# wine_processes PREFIX: lists Wine's processes in the prefix, with what each waits in.
wine_processes() {
  local prefix=$1 pid
  for pid in $(ps -e -o pid=); do
    case $(readlink "/proc/$pid/exe" 2>/dev/null) in
      *wine* | *qemu*) ;;
      *) continue ;;
    esac
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    ps -o pid=,ppid=,etime=,stat=,wchan:20=,args= -p "$pid"
  done
}
