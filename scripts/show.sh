#!/usr/bin/env bash
# Builds and plays the show: on a display, the native show; without one, captures the show
# to out/ (video with its music, and a contact sheet). Extra arguments go to the capture tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ -f build/release/build.ninja ] || cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/release -j "${ZARNEX_JOBS:-$(nproc)}" zarnex zarnex-capture

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/zarnex
fi

echo "No display: capturing the show to out/ instead (this takes a while on a software renderer)."
build/release/tools/capture/zarnex-capture --out "$root/out" --sheet "$@"
echo
echo "Video with music: $root/out/zarnex.mp4"
echo "Contact sheet:    $root/out/contact-sheet.png"
