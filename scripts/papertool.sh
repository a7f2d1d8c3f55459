#!/usr/bin/env bash
# Tries the custom paper tool by hand. Prepares a Wine prefix of its own with a printer of the
# sample model on the simulated USB printer (standins/printerlink) and the model's paper files,
# then starts krw77hct.exe for that printer on your display.
#
# usage: scripts/papertool.sh [--inches] [--picture FILE.png]
#   --inches        show lengths in inches (millimetres otherwise)
#   --picture FILE  run the tool under Xvfb instead, save a picture of its main window as FILE and
#                   end it; this is also what happens without a display (out/papertool.png)
#
# The simulated printer answers the media measurements of the new and edit dialog (62 x 29 mm
# die-cut labels) and writes what the tool sends it (Send paper) into the log named at the end.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

unit=/m
picture=""
while [ $# -gt 0 ]; do
  case $1 in
    --inches) unit=/i ;;
    --picture) shift; picture=${1:-} ;;
    *) echo "usage: $0 [--inches] [--picture FILE.png]" >&2; exit 1 ;;
  esac
  shift
done
if [ -z "$picture" ] && [ -z "${DISPLAY:-}" ]; then
  picture="$top/out/papertool.png"
fi
if [ -n "$picture" ]; then
  mkdir -p "$(dirname "$picture")"
  picture="$(cd "$(dirname "$picture")" && pwd)/$(basename "$picture")"
fi

# A picture is taken on a display of its own.
if [ -n "$picture" ] && [ -z "${PAPERTOOL_ON_XVFB:-}" ]; then
  scripts/setup.sh || { echo "papertool.sh: the set-up failed (see above)" >&2; exit 1; }
  args=(--picture "$picture")
  [ "$unit" = /i ] && args+=(--inches)
  exec env PAPERTOOL_ON_XVFB=1 xvfb-run -a -s '-screen 0 1024x768x24' "$0" "${args[@]}"
fi

BUILD_CALLER=papertool.sh scripts/build-win64.sh \
  krw77hct krw77hct_res krw77hpc krw77hcv tavrio qvTethcom papertool_sample || exit 1

bin="$top/build/win64/bin"
prefix="$top/build/win64/papertool-prefix"
printer="Sample label printer"
run() { "$top/scripts/wine-run.sh" "$prefix" "$@"; }
win() { local p=$1; echo "Z:${p//\//\\}"; }  # the Windows name of a path on this machine

echo "== Preparing the Wine prefix $prefix: printer \"$printer\" on USB001, the paper files"
run "$bin/papertool_sample.exe" install "$printer" 'C:\papertool-sample' || exit 1
export LABELSUITE_PRINTER_SCRIPT='C:\papertool-sample\printer.txt'
export LABELSUITE_PRINTER_LOG='C:\papertool-sample\printer.log'
rm -f "$prefix/drive_c/papertool-sample/printer.log"

status=0
if [ -n "$picture" ]; then
  echo "== Starting the tool under Xvfb for a picture"
  run "$bin/krw77hct.exe" "$printer" "$unit" &
  tool=$!
  run "$bin/papertool_sample.exe" picture "Custom Paper Tool" "$(win "$picture")" || status=1
  # The picture closes the window; should it not have, the tool is ended here.
  for _ in $(seq 50); do kill -0 "$tool" 2>/dev/null || break; sleep 0.1; done
  kill "$tool" 2>/dev/null
  wait "$tool" 2>/dev/null
  [ $status -eq 0 ] && echo "Picture of the main window: $picture"
else
  echo "== Starting the tool; it ends when you close its window"
  run "$bin/krw77hct.exe" "$printer" "$unit" || status=$?
  echo "What the tool sent to the printer: $prefix/drive_c/papertool-sample/printer.log"
fi
"$top/scripts/wine-stop.sh" "$prefix"
exit $status
