#!/usr/bin/env bash
# Installs everything the build, the tests and the show need on Debian 12. Idempotent.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

packages=(
  build-essential cmake ninja-build clang libclang-rt-14-dev pkg-config git
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64 mingw-w64-tools
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  wine wine64 wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
  xvfb xdotool x11-apps x11-utils imagemagick
  pulseaudio pulseaudio-utils ffmpeg sox libsox-fmt-all python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# qemu 10 user emulation for the 32-bit show comes from bookworm-backports.
qemu_ok=0
if command -v qemu-i386-static >/dev/null && qemu-i386-static --version | grep -qE 'version (1[0-9]|[2-9][0-9])\.'; then
  qemu_ok=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $qemu_ok -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -q i386 || $SUDO dpkg --add-architecture i386
  # Backports from the same mirror the machine already uses.
  if ! grep -rqs bookworm-backports /etc/apt/sources.list /etc/apt/sources.list.d/; then
    mirror=$(grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null | head -n1 | tr -d ' ' || true)
    mirror=${mirror:-http://deb.debian.org/debian}
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" | $SUDO tee /etc/apt/sources.list.d/zarnex-backports.sources >/dev/null
  fi
  $SUDO apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ $qemu_ok -eq 0 ]; then
    $SUDO apt-get install -y -q --no-install-recommends -t bookworm-backports qemu-user-static
  fi
fi
