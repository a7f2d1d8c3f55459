#!/usr/bin/env bash
# scripts/setup.sh on made-up machines: a PATH of basic tools and stand-ins for the package tools
# (dpkg-query, dpkg, apt-get, sudo, id and, where the machine has it, qemu-i386), which record
# what they are asked, and a tree of its own for the apt sources and os-release.
# usage: setup_test.sh
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/setup-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# Everything a bare machine must be asked for, qemu-user from backports aside.
every_package=(cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686 googletest wine wine64 libwine:i386 wine32:i386 xvfb xauth wixl fonts-wine procps)

# machine NAME PACKAGES QEMU: a machine where dpkg-query knows PACKAGES ("none" or "all") and
# qemu-i386 is missing (QEMU "none") or prints that version. Its sources are added by the case.
machine() {
  local m=$work/$1 packages=$2 qemu=$3 tool
  mkdir -p "$m/bin" "$m/etc/apt/sources.list.d"
  for tool in bash cat sed awk grep head tee; do
    ln -s "$(command -v "$tool")" "$m/bin/$tool"
  done
  printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nID=debian\nVERSION_CODENAME=bookworm\n' >"$m/etc/os-release"
  record='echo "${0##*/} $*" >>"$SETUP_TEST_LOG"'
  printf '#!%s\n%s\n%s\n' "$(command -v bash)" "$record" \
    "$([ "$packages" = all ] && echo 'echo "install ok installed"' || echo 'exit 1')" >"$m/bin/dpkg-query"
  printf '#!%s\n%s\n%s\n' "$(command -v bash)" "$record" \
    "$([ "$packages" = all ] && echo '[ "$1" = --print-foreign-architectures ] && echo i386')" >"$m/bin/dpkg"
  printf '#!%s\n%s\n%s\n' "$(command -v bash)" "$record" \
    'case " $* " in *" install "*) exit "${SETUP_TEST_INSTALL_STATUS:-0}" ;; esac' >"$m/bin/apt-get"
  printf '#!%s\n%s\nexec "$@"\n' "$(command -v bash)" "$record" >"$m/bin/sudo"
  printf '#!%s\necho 1000\n' "$(command -v bash)" >"$m/bin/id"
  if [ "$qemu" != none ]; then
    printf '#!%s\necho "qemu-i386 version %s (Debian)"\necho "Copyright (c) 2003-2025"\n' \
      "$(command -v bash)" "$qemu" >"$m/bin/qemu-i386"
  fi
  chmod +x "$m/bin/"*
  : >"$m/log"
}

# run NAME [VAR=VALUE...]: the set-up on that machine; its status, output and the log are kept.
run() {
  local m=$work/$1
  shift
  env -i PATH="$m/bin" SETUP_ETC="$m/etc" SETUP_TEST_LOG="$m/log" "$@" \
    "$m/bin/bash" "$top/scripts/setup.sh" >"$m/out" 2>&1
  echo $? >"$m/status"
}

fail() {
  echo "FAIL [$case]: $*"
  echo "  output:"; sed 's/^/    /' "$work/$case/out"
  echo "  asked:"; grep -v '^dpkg-query ' "$work/$case/log" | sed 's/^/    /'
  failures=$((failures + 1))
}
expect_status() { [ "$(cat "$work/$case/status")" = "$1" ] || fail "ended with $(cat "$work/$case/status"), not $1"; }
expect_asked() { grep -qxF -- "$1" "$work/$case/log" || fail "was not asked: $1"; }
expect_output() { grep -qF -- "$1" "$work/$case/out" || fail "did not say: $1"; }
never_asked() { ! grep -q -- "$1" "$work/$case/log" || fail "was asked: $(grep -- "$1" "$work/$case/log" | head -n 1)"; }

# A bare machine asks for every package, adds the i386 architecture, and takes qemu-user from the
# backports suite of the archive that serves the release, whichever way its sources are written.
bare_machine() {
  expect_status 0
  expect_asked "sudo dpkg --add-architecture i386"
  expect_asked "sudo apt-get update -qq"
  expect_asked "sudo apt-get install -y -qq --no-install-recommends ${every_package[*]}"
  expect_asked "sudo apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user"
}
backports_from() {
  local written=$work/$case/etc/apt/sources.list.d/backports.sources
  grep -qxF "URIs: $1" "$written" 2>/dev/null && grep -qxF "Suites: bookworm-backports" "$written" ||
    fail "backports.sources does not take bookworm-backports from $1: $(cat "$written" 2>/dev/null)"
}

case=deb822
machine $case none none
printf 'Types: deb\nURIs: http://security.example/debian-security\nSuites: bookworm-security\nComponents: main\n\n' \
  >"$work/$case/etc/apt/sources.list.d/debian.sources"
printf 'Types: deb\nURIs: http://archive.example/debian\nSuites: bookworm bookworm-updates\nComponents: main\n' \
  >>"$work/$case/etc/apt/sources.list.d/debian.sources"
run $case
bare_machine
backports_from http://archive.example/debian

case=one-line
machine $case none none
printf '%s\n' '# the release' 'deb http://security.example/debian-security bookworm-security main' \
  'deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main' \
  >"$work/$case/etc/apt/sources.list"
run $case
bare_machine
backports_from http://mirror.example/debian

case=one-line-in-folder
machine $case none none
echo 'deb http://mirror.example/debian bookworm main contrib' >"$work/$case/etc/apt/sources.list.d/mirror.list"
run $case
bare_machine
backports_from http://mirror.example/debian

case=backports-already-there
machine $case none none
printf '%s\n' 'deb http://mirror.example/debian bookworm main' 'deb http://mirror.example/debian bookworm-backports main' \
  >"$work/$case/etc/apt/sources.list"
run $case
bare_machine
[ ! -e "$work/$case/etc/apt/sources.list.d/backports.sources" ] || fail "wrote a second backports source"

# Everything there: nothing is asked of apt, dpkg or sudo, and nothing is said.
case=everything-installed
machine $case all 10.0.2
run $case
expect_status 0
never_asked '^apt-get\|^sudo\|^dpkg '
[ ! -s "$work/$case/out" ] || fail "said something"

# Only qemu too old: qemu-user alone, from backports.
case=old-qemu
machine $case all 7.2.17
echo 'deb http://mirror.example/debian bookworm main' >"$work/$case/etc/apt/sources.list"
run $case
expect_status 0
expect_asked "sudo apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user"
never_asked 'install -y -qq --no-install-recommends cmake'
never_asked 'add-architecture'

# Failures say what failed and what to do, and install nothing after it.
case=no-source-for-release
machine $case none none
echo 'deb http://security.example/debian-security bookworm-security main' >"$work/$case/etc/apt/sources.list"
run $case
expect_status 1
expect_output "setup: no apt source serves bookworm"
expect_output "add a source for bookworm-backports by hand"
never_asked 'apt-get'

case=install-fails
machine $case none none
echo 'deb http://mirror.example/debian bookworm main' >"$work/$case/etc/apt/sources.list"
run $case SETUP_TEST_INSTALL_STATUS=100
expect_status 1
expect_output "setup: installing cmake make"
never_asked 'qemu-user'

case=no-os-release
machine $case none none
rm "$work/$case/etc/os-release"
run $case
expect_status 1
expect_output "os-release is missing"

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "every case passed"
