#!/usr/bin/env bash
# The main job: converts a sample raw data file into a transfer file with one converter build,
# wraps it into a package, and shows both files' headers.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
BUILD_CALLER=demo.sh scripts/build-win64.sh KRGH5787 KRGH1387 transferapp || exit 1

bin="$top/build/win64/bin"
prefix="$top/build/win64/wineprefix"
out="$top/out"
mkdir -p "$out"
rm -f "$out"/*.wx3 "$out"/*.gzn
run() { "$top/scripts/wine-run.sh" "$prefix" "$@"; }
win() { local p=$1; echo "Z:${p//\//\\}"; }  # the Windows name of a path on this machine

echo "== Raw data into a transfer file, then into a package (model ZH-5886KHAE, 300 dpi)"
run "$bin/transferapp.exe" "$(win "$bin/KRGH5787.dll")" \
  bin "$(win "$top/samples/hello.bin")" "$(win "$out/hello.wx3")" \
  wx3-gzn "$(win "$out/hello.wx3")" "$(win "$out/hello.gzn")"
status=$?

echo
echo "== Transfer file header (128 bytes) and body: $out/hello.wx3"
od -A d -t x1 -v "$out/hello.wx3" | head -n 12
echo
echo "== Package: preamble, model name, then the block marker and the transfer file"
od -A d -c "$out/hello.gzn" | head -n 6

echo
echo "== A label template, its database, a picture and a message template; the template also as a package"
run "$bin/transferapp.exe" "$(win "$bin/KRGH5787.dll")" \
  tlq "$(win "$top/samples/price.tlq")" "$(win "$out/price.wx3")" \
  tlq-gzn "$(win "$top/samples/price.tlq")" "$(win "$out/price.gzn")" \
  csv "$(win "$top/samples/customers.csv")" "$(win "$out/customers.wx3")" \
  bmp "$(win "$top/samples/frame.bmp")" "$(win "$out/frame.wx3")" \
  hqr "$(win "$top/samples/messages.hqr")" "$(win "$out/messages.wx3")" || status=1
echo
echo "== Template transfer file header: kind 0x100 at byte 6, title and database name at 32 and 48"
od -A d -t x1 -v "$out/price.wx3" | head -n 4
echo
echo "== Its QR code record (16-bit words): start f730, length, size, model, parameters, the data"
echo "   with its numbering field's marker words, a closing backslash word, end f731"
od -A n -t x2 -w2 -v "$out/price.wx3" | awk '$1 == "f730" { on = 1 } on { printf "%s ", $1 } on && $1 == "f731" { print ""; exit }'

echo
echo "== The same through a 203-dpi build's narrow exports, and a failure it reports"
run "$bin/transferapp.exe" "$(win "$bin/KRGH1387.dll")" --ansi \
  bin "$(win "$top/samples/hello.bin")" "$(win "$out/hello-1387.wx3")" \
  bin "$(win "$top/samples/does-not-exist.bin")" "$(win "$out/missing.wx3")"

"$top/scripts/wine-stop.sh" "$prefix"
exit $status
