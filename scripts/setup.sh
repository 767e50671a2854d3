#!/usr/bin/env bash
# Installs the Debian 12 packages Zarnex needs. Idempotent: what is installed is left alone.
#   ./scripts/setup.sh          building and running the show, the capture and the tools
#   ./scripts/setup.sh --web    that, and the compiler of the show's web page (show.sh --web)
#   ./scripts/setup.sh --tests  all of that, and everything the tests and benchmarks need
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/apt_mirror.sh"

usage() {
  echo "usage: $0 [--tests | --web]" >&2
  exit 2
}
tests=0
web=0
case "${1-}" in
  "") ;;
  --tests) tests=1 ;;
  --web) web=1 ;;
  *) usage ;;
esac
[ $# -le 1 ] || usage

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# The show, the capture (offscreen Mesa, ffmpeg for the video) and the tools.
run_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  ffmpeg
)
# Sanitizer and fuzz builds, unit tests, the format check and benchmarks (with the two players bench/peer_speed.py
# compares the engine against, and their libraries for bench/peer_lib_bench).
test_build_packages=(clang clang-format libclang-rt-14-dev git googletest libgtest-dev libbenchmark-dev openmpt123 xmp libopenmpt-dev libxmp-dev)
# The Windows builds and Wine to run them (the 32-bit one also needs qemu, below).
windows_packages=(
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64 mingw-w64-tools
  wine wine64 wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
)
# The end-to-end tests: a private X server, keys, screenshots, a sound server, audio tools.
e2e_packages=(
  xvfb xdotool x11-apps x11-utils imagemagick tmux
  pulseaudio pulseaudio-utils sox libsox-fmt-all python3 lintian
)
# The show as a web page: its compiler and a local server for it.
web_packages=(emscripten python3)
# The browser that the page's tests drive headless.
browser_packages=(chromium)

packages=("${run_packages[@]}")
if [ $web -eq 1 ]; then
  packages+=("${web_packages[@]}")
fi
if [ $tests -eq 1 ]; then
  packages+=("${test_build_packages[@]}" "${windows_packages[@]}" "${e2e_packages[@]}" "${web_packages[@]}" "${browser_packages[@]}")
  # The browser test's driver comes through npm: Debian's nodejs ships without it, while a
  # nodejs from elsewhere may bring its own (and clash with Debian's npm package).
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The 32-bit show runs under qemu 10 user emulation, which comes from bookworm-backports.
qemu_ok=1
if [ $tests -eq 1 ]; then
  if ! command -v qemu-i386-static >/dev/null ||
    ! qemu-i386-static --version | grep -qE 'version (1[0-9]|[2-9][0-9])\.'; then
    qemu_ok=0
  fi
fi

if [ ${#missing[@]} -gt 0 ] || [ $qemu_ok -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  if [ $tests -eq 1 ]; then
    dpkg --print-foreign-architectures | grep -q i386 || $SUDO dpkg --add-architecture i386
  fi
  if [ $qemu_ok -eq 0 ] && ! grep -rqs bookworm-backports /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    if ! mirror=$(debian_mirror /etc/apt "$codename"); then
      echo "setup.sh: no Debian mirror for '$codename' is configured in /etc/apt/sources.list or" \
        "/etc/apt/sources.list.d/; add the machine's mirror there first (the backports suite is taken from it)." >&2
      exit 1
    fi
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

# The browser tests' Node.js packages (a driver for the system's Chromium; no browser download).
if [ $tests -eq 1 ]; then
  web_tests=$(cd "$here/../tests/e2e/web" && pwd)
  [ -d "$web_tests/node_modules/puppeteer-core" ] || npm ci --prefix "$web_tests" --no-audit --no-fund
fi
