#!/usr/bin/env bash
# Tries the driver installer by hand. Prepares a Wine prefix of its own with what the sample
# installer folder (build/win64/bin/installer-sample) needs: the pairing wizard stand-in in the
# system folder, two Bluetooth serial ports, a device list for the network search stand-in and the
# Tahoma font. Then starts start.exe from the sample folder on your display, with the arguments
# given (a model and options, such as ZY-376HAE -SILENT), and shows what was installed. A silent
# installation runs without a display too.
#
# usage: scripts/installer.sh [--language US|GER|page] [--picture FILE.png] [ARGUMENTS...]
#   --language CODE  the installer's language by the marker file beside it (US by default); "page"
#                    removes the marker, so the installer asks on its language page
#   --picture FILE   run the installer under Xvfb instead, save a picture of its first page as
#                    FILE and close it; this is also what happens without a display
#                    (out/installer.png)
#
# The stand-ins answer as their environment variables say (standins/*/README.md); this script
# sets these unless they are set already:
#   NEROVISK_SCENARIO  the device list the search finds: two devices of model ZU-866A, one wired
#                      and one wireless, and a device of another model (C:\installer-try\nothing.txt
#                      holds only the last)
#   WLANWIZARD_ANSWER  1: the wireless setup wizard asks for the search again
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1

language=US
picture=""
arguments=()
while [ $# -gt 0 ]; do
  case $1 in
    --language) shift; language=${1:-} ;;
    --picture) shift; picture=${1:-} ;;
    -h | --help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) arguments+=("$1") ;;
  esac
  shift
done
case $language in
  US | GER | page) ;;
  *) echo "usage: $0 [--language US|GER|page] [--picture FILE.png] [ARGUMENTS...]" >&2; exit 1 ;;
esac
# A silent installation (-SILENT after the model, without -SPP) shows no page: it runs as it is,
# with or without a display, and shows what it installed.
silent=0
for argument in "${arguments[@]:1}"; do
  case $argument in
    *-SPP*) silent=0; break ;;
    *-SILENT*) silent=1 ;;
  esac
done
if [ -z "$picture" ] && [ -z "${DISPLAY:-}" ] && [ $silent -eq 0 ]; then
  picture="$top/out/installer.png"
fi
if [ -n "$picture" ]; then
  mkdir -p "$(dirname "$picture")"
  picture="$(cd "$(dirname "$picture")" && pwd)/$(basename "$picture")"
fi

# A picture is taken on a display of its own.
if [ -n "$picture" ] && [ -z "${INSTALLER_ON_XVFB:-}" ]; then
  scripts/setup.sh || { echo "installer.sh: the set-up failed (see above)" >&2; exit 1; }
  exec env INSTALLER_ON_XVFB=1 xvfb-run -a -s '-screen 0 1024x768x24' "$0" --language "$language" \
    --picture "$picture" "${arguments[@]}"
fi

BUILD_CALLER=installer.sh scripts/build-win64.sh installer_sample driverpackages installer_sample_tool || exit 1

bin="$top/build/win64/bin"
sample="$bin/installer-sample"
prefix="$top/build/win64/installer-prefix"
run() { "$top/scripts/wine-run.sh" "$prefix" "$@"; }
win() { local p=$1; echo "Z:${p//\//\\}"; }  # the Windows name of a path on this machine

echo "== Preparing the Wine prefix $prefix"
run "$bin/installer_sample_tool.exe" ports COM3 COM4 || exit 1
system32="$prefix/drive_c/windows/system32"
cp "$sample/DevicePairingWizard.exe" "$system32/" || exit 1
# The pages are laid out for Tahoma; without it Wine substitutes a wider face (Debian: fonts-wine).
if [ -f /usr/share/wine/fonts/tahoma.ttf ]; then
  cp /usr/share/wine/fonts/tahoma*.ttf "$prefix/drive_c/windows/Fonts/"
fi
work="$prefix/drive_c/installer-try"
mkdir -p "$work"
rm -f "$work"/*.log
printf '%s\r\n' \
  '1,192.168.1.20,00:80:77:31:01:07,3,QVN001,Qorvane ZU-866A,K1Z100001,7,8,9,10,eth,12,13,6;' \
  '1,192.168.1.21,00:80:77:31:01:08,3,QVN002,Qorvane ZU-866A,K1Z100002,7,8,9,10,wlw,12,13,6;' \
  '1,192.168.1.40,00:80:77:31:01:09,3,QVN003,Qorvane QL-700,K1Z100003,7,8,9,10,eth,12,13,6;' \
  >"$work/devices.txt"
# A search that finds no device of the sample's models: NEROVISK_SCENARIO='C:\installer-try\nothing.txt'
printf '%s\r\n' '1,192.168.1.40,00:80:77:31:01:09,3,QVN003,Qorvane QL-700,K1Z100003,7,8,9,10,eth,12,13,6;' \
  >"$work/nothing.txt"
export NEROVISK_SCENARIO=${NEROVISK_SCENARIO-'C:\installer-try\devices.txt'}
export WLANWIZARD_ANSWER=${WLANWIZARD_ANSWER-1}
export NEROVISK_LOG='C:\installer-try\search.log'
export WLANWIZARD_LOG='C:\installer-try\wizard.log'
export PAIRINGWIZARD_LOG='C:\installer-try\pairing.log'

# The language marker beside the installer; the build's own (___US___) comes back at the end.
# shellcheck disable=SC2317  # run by the trap
restore_marker() {
  rm -f "$sample"/___*___
  touch "$sample/___US___"
}
trap restore_marker EXIT
rm -f "$sample"/___*___
[ "$language" != page ] && touch "$sample/___${language}___"

# Each run installs anew: Wine's msiexec would only repair a package that is installed.
for package in "$sample"/Driver/*.msi; do
  run msiexec /x "$(win "$package")" /qn >/dev/null 2>&1
done
run reg delete 'HKLM\SOFTWARE\Qorvane Industries, Ltd.\Lumetta\Driver\Setup' /f >/dev/null 2>&1

status=0
if [ -n "$picture" ]; then
  echo "== Starting the installer under Xvfb for a picture"
  run "$sample/start.exe" "${arguments[@]}" &
  installer=$!
  run "$bin/installer_sample_tool.exe" picture "$(win "$picture")" || status=1
  # The picture closes the page; should the installer still run, it is ended here.
  for _ in $(seq 100); do kill -0 "$installer" 2>/dev/null || break; sleep 0.1; done
  kill "$installer" 2>/dev/null
  wait "$installer" 2>/dev/null
  [ $status -eq 0 ] && echo "Picture of the first page: $picture"
else
  if [ $silent -eq 1 ]; then
    echo "== Starting the silent installation"
  else
    echo "== Starting the installer; it ends with its last page"
  fi
  run "$sample/start.exe" "${arguments[@]}" || status=$?
  echo "== What the sample packages recorded (the properties msiexec gave them)"
  run reg query 'HKLM\SOFTWARE\Wow6432Node\LabelSuite\Sample Packages' /s 2>/dev/null |
    tr -d '\r' | grep -v '^$' || echo "(nothing installed)"
  echo "== The installer's registry values"
  run reg query 'HKLM\SOFTWARE\Qorvane Industries, Ltd.\Lumetta\Driver\Setup' 2>/dev/null |
    tr -d '\r' | grep -v '^$' || echo "(none)"
  echo "Logs of the search, wireless wizard and pairing wizard stand-ins: $work"
fi
"$top/scripts/wine-stop.sh" "$prefix"
exit $status
