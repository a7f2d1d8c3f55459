#!/usr/bin/env bash
# Checks the manifest and version resource of a Windows program: the manifest asks for the given
# execution level, declares the program DPI-aware and binds common controls 6; the version
# resource names the program's file and carries its versions.
# usage: check-program-resources.sh WINDRES PROGRAM EXECUTION_LEVEL
set -euo pipefail
windres=$1 program=$2 level=$3
name=$(basename "$program")
rc=$("$windres" -J coff -i "$program" -O rc)

# The manifest as text: the lines of resource 1 of type 24, unquoted.
manifest=$(awk '/^1 24 /{ inside = 1; next } inside && /^END/{ exit } inside' <<<"$rc" |
  sed -n 's/^[[:space:]]*"\(.*\)"[[:space:]]*$/\1/p' | sed 's/\\n$//; s/""/"/g')

status=0
fail() { echo "FAIL: $name: $1"; status=1; }

[ -n "$manifest" ] || fail "no manifest (resource 1 of type 24)"
grep -q "<requestedExecutionLevel level=\"$level\"" <<<"$manifest" || fail "the manifest does not ask for $level"
grep -q '<dpiAware[^>]*>[[:space:]]*true[[:space:]]*</dpiAware>' <<<"$manifest" ||
  fail "the manifest does not declare the program DPI-aware"
tr '\n' ' ' <<<"$manifest" | grep -q 'name="Microsoft.Windows.Common-Controls"[[:space:]]*version="6.0.0.0"' ||
  fail "the manifest does not bind common controls 6.0.0.0"

version=$(awk '/VERSIONINFO/{ inside = 1 } inside' <<<"$rc")
[ -n "$version" ] || fail "no version resource"
grep -q "VALUE \"OriginalFilename\", \"$name\"" <<<"$version" || fail "the version resource does not name $name"
for field in FileVersion ProductVersion FileDescription ProductName CompanyName; do
  grep -qE "VALUE \"$field\", \"[^\"]+\"" <<<"$version" || fail "the version resource has no $field"
done
grep -qE '^[[:space:]]*FILEVERSION [0-9]' <<<"$version" || fail "the version resource has no binary file version"

[ $status -eq 0 ] && echo "ok: $name asks for $level, is DPI-aware, binds common controls 6 and carries its version"
exit $status
