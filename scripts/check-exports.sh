#!/usr/bin/env bash
# Checks that a library exports exactly the listed names at their ordinals, undecorated, and
# that its export directory carries the given module name.
# usage: check-exports.sh OBJDUMP DLL EXPORTS_TXT MODULE_NAME
set -euo pipefail
objdump=$1 dll=$2 list=$3 module=$4
dump=$("$objdump" -p "$dll")
base=$(sed -n 's/.*Ordinal Base[[:space:]]*\([0-9][0-9]*\).*/\1/p' <<<"$dump" | head -n1)
actual=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
  sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\(.*\)$/\1 \2/p' |
  awk -v base="$base" '{ print $1 + base, $2 }' | sort -n)
expected=$(grep -E '^[0-9]' "$list" | awk '{ print $1, $2 }' | sort -n)
status=0
if [ "$actual" != "$expected" ]; then
  echo "FAIL: exports of $dll differ from $list"
  diff <(echo "$expected") <(echo "$actual") || true
  status=1
fi
if ! grep -qE "^Name[[:space:]].*[[:space:]]${module//./\\.}\$" <<<"$dump"; then
  echo "FAIL: the export directory of $dll does not name $module"
  status=1
fi
[ $status -eq 0 ] && echo "ok: $(wc -l <<<"$actual") exports of $(basename "$dll") at their ordinals"
exit $status
