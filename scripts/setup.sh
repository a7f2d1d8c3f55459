#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, when it is missing: the mingw-w64
# compilers, GoogleTest's sources, Wine for both architectures, qemu for the 32-bit Wine, Xvfb,
# wixl, which builds the sample Windows Installer packages, and Wine's Tahoma, which the
# installer's pages are laid out for.
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

packages=(
  cmake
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
)
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# The 32-bit Wine loader runs under qemu's user-mode emulation, which needs qemu 10: this
# release's own qemu cannot reserve Wine's address space. It comes from the backports suite of
# the archive the machine already uses.
qemu_major=$(qemu-i386 --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p')
need_qemu=0
[ "${qemu_major:-0}" -ge 10 ] || need_qemu=1

if [ ${#missing[@]} -eq 0 ] && [ $need_qemu -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}$([ $need_qemu -eq 1 ] && echo ' qemu-user (backports)')"
case " ${missing[*]} " in
  *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386 ;;
esac
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
if [ $need_qemu -eq 1 ] && ! grep -rqs -- "$codename-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The archive that serves the release itself, from a one-line or a deb822 source.
  archive=$(awk -v s="$codename" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { if ($(i + 1) == s) print $i; break } }' \
    /etc/apt/sources.list 2>/dev/null | head -n 1 || true)
  if [ -z "$archive" ]; then
    archive=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v s="$codename" '
      /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == s) print uri } /^$/ { uri = "" }' | head -n 1 || true)
  fi
  if [ -z "$archive" ]; then
    echo "setup: no apt source serves $codename; add $codename-backports by hand" >&2
    exit 1
  fi
  printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$archive" "$codename" | $sudo tee /etc/apt/sources.list.d/backports.sources >/dev/null
fi
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ $need_qemu -eq 1 ]; then
  $sudo apt-get install -y -qq --no-install-recommends -t "$codename-backports" qemu-user >/dev/null
fi
