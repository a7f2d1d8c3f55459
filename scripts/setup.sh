#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, when it is missing: CMake with
# make, the mingw-w64 compilers, GoogleTest's sources, Wine for both architectures, qemu for the
# 32-bit Wine, Xvfb, wixl, which builds the sample Windows Installer packages, Wine's Tahoma,
# which the installer's pages are laid out for, and ps, with which a hung test shows what Wine was
# doing. On a machine that has everything it asks for nothing.
#
# SETUP_ETC (default /etc) is where the apt sources and os-release are read and the backports
# source is written; the set-up's own test points it at a tree of its own.
set -euo pipefail
etc=${SETUP_ETC:-/etc}
# Whatever fails says what it was and where, instead of ending the set-up without a word.
trap 'status=$?; echo "setup: failed (exit $status) at line $LINENO: $BASH_COMMAND" >&2; exit $status' ERR

fail() {
  echo "setup: $*" >&2
  exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "not root and no sudo: run the set-up as root"
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive

installed() { [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == *"install ok installed" ]]; }

packages=(
  cmake
  make
  g++-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686
  googletest
  wine
  wine64
  libwine:i386
  wine32:i386
  xvfb
  xauth
  wixl
  fonts-wine
  procps
)
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# The 32-bit Wine loader runs under qemu's user-mode emulation, which needs qemu 10: this
# release's own qemu cannot reserve Wine's address space. It comes from the backports suite of
# the archive the machine already uses.
qemu_major=0
if command -v qemu-i386 >/dev/null; then
  qemu_major=$(qemu-i386 --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p' | head -n 1)
fi
need_qemu=0
[ "${qemu_major:-0}" -ge 10 ] || need_qemu=1

if [ ${#missing[@]} -eq 0 ] && [ $need_qemu -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}$([ $need_qemu -eq 1 ] && echo ' qemu-user (backports)')"

case " ${missing[*]} " in
  *:i386*)
    dpkg --print-foreign-architectures | grep -qx i386 ||
      $sudo dpkg --add-architecture i386 || fail "could not add the i386 architecture (dpkg --add-architecture i386)"
    ;;
esac

[ -r "$etc/os-release" ] || fail "$etc/os-release is missing: is this Debian?"
codename=$(. "$etc/os-release" && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "$etc/os-release names no release (VERSION_CODENAME): is this Debian?"
sources=()
[ -f "$etc/apt/sources.list" ] && sources+=("$etc/apt/sources.list")
for f in "$etc"/apt/sources.list.d/*.list "$etc"/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sources+=("$f")
done
if [ $need_qemu -eq 1 ] && ! grep -qs -- "$codename-backports" "${sources[@]}" /dev/null; then
  # The archive that serves the release itself, from a one-line or a deb822 source.
  archive=$(cat "$etc/apt/sources.list" "$etc"/apt/sources.list.d/*.list 2>/dev/null |
    awk -v s="$codename" '$1 == "deb" {
      for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { if ($(i + 1) == s) print $i; break } }' |
    head -n 1 || true)
  if [ -z "$archive" ]; then
    archive=$(cat "$etc"/apt/sources.list.d/*.sources 2>/dev/null | awk -v s="$codename" '
      /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == s) print uri } /^$/ { uri = "" }' |
      head -n 1 || true)
  fi
  [ -n "$archive" ] || fail "no apt source serves $codename, so $codename-backports (for qemu-user 10) cannot be" \
    "added: add a source for $codename-backports by hand and run the set-up again"
  printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$archive" "$codename" | $sudo tee "$etc/apt/sources.list.d/backports.sources" >/dev/null ||
    fail "could not write $etc/apt/sources.list.d/backports.sources"
fi

$sudo apt-get update -qq ||
  fail "apt-get update failed: the machine must reach its Debian archive (see the messages above)"
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    fail "installing ${missing[*]} failed (see apt-get's messages above)"
fi
if [ $need_qemu -eq 1 ]; then
  $sudo apt-get install -y -qq --no-install-recommends -t "$codename-backports" qemu-user >/dev/null ||
    fail "installing qemu-user from $codename-backports failed (see apt-get's messages above)"
fi
echo "setup: done"
