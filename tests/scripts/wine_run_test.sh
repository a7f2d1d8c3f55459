#!/usr/bin/env bash
# The Wine runner hands on every byte a program writes to each of its streams, run after run, and
# its locale setting reaches Wine, choosing the program's code page, without a word from the shell.
# usage: wine_run_test.sh RUNNER PREFIX RUNNERCHILD.exe [ROUNDS]
set -u
runner=$1 prefix=$2 child=$3 rounds=${4:-12}
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

hex() { od -A n -t x1 -v | tr -d ' \n'; }
# The child's flood: byte i is 'a' + i % 26.
flood=70000
yes abcdefghijklmnopqrstuvwxyz | tr -d '\n' | head -c $flood >"$work/expected.out"
printf 'first line to stderr\n' >"$work/expected.err"
printf 'stdout ends here\n' >>"$work/expected.out"
printf 'last line to stderr\n' >>"$work/expected.err"

failures=0
for round in $(seq "$rounds"); do
  # Both streams are written from the program's first instant to its last.
  WINE_RUN_LANG=ja_JP.UTF-8 "$runner" "$prefix" "$child" \
    error "$(printf 'first line to stderr\n' | hex)" flood $flood \
    write "$(printf 'stdout ends here\n' | hex)" error "$(printf 'last line to stderr\n' | hex)" \
    >"$work/out" 2>"$work/err"
  status=$?
  if [ $status -ne 0 ]; then
    echo "round $round: the runner ended with $status"
    failures=$((failures + 1))
  fi
  for stream in out err; do
    if ! cmp -s "$work/$stream" "$work/expected.$stream"; then
      echo "round $round: std$stream got $(wc -c <"$work/$stream") bytes, not the $(wc -c <"$work/expected.$stream") written:"
      head -c 300 "$work/$stream" | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  done
done
# The locale chooses the program's ANSI code page, whether or not this machine has the locale: the
# tests that run once per locale rely on it.
for pair in C.UTF-8=1252 ja_JP.UTF-8=932 cs_CZ.UTF-8=1250 zh_CN.UTF-8=936; do
  WINE_RUN_LANG=${pair%=*} "$runner" "$prefix" "$child" acp >"$work/out" 2>"$work/err"
  if [ "$(cat "$work/out")" != "acp=${pair#*=}" ] || [ -s "$work/err" ]; then
    echo "WINE_RUN_LANG=${pair%=*}: the program said \"$(cat "$work/out")\", not acp=${pair#*=}, and on stderr:"
    sed 's/^/  /' "$work/err"
    failures=$((failures + 1))
  fi
done

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "$rounds rounds, every byte of both streams; each locale its code page"
