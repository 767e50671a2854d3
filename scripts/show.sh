#!/usr/bin/env bash
# Builds and plays the show: on a display, the native show; without one, captures the show
# to out/ (video with its music, and a contact sheet). Extra arguments go to the capture tool.
# With --web, builds the page and serves it on localhost instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# --web: the show as a page, built in build/web and served on this machine only.
if [ "${1:-}" = "--web" ]; then
  [ -f build/web/build.ninja ] || cmake --preset web >/dev/null
  cmake --build --preset web -j "${ZARNEX_JOBS:-$(nproc)}" --target zarnex
  port=${ZARNEX_WEB_PORT:-8136}
  echo "The show as a page: http://127.0.0.1:$port/ (Ctrl+C stops serving)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release -j "${ZARNEX_JOBS:-$(nproc)}" --target zarnex zarnex-capture

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/zarnex
fi

echo "No display: capturing the show to out/ instead (this takes a while on a software renderer)."
build/release/tools/capture/zarnex-capture --out "$root/out" --sheet "$@"
echo
echo "Video with music: $root/out/zarnex.mp4"
echo "Contact sheet:    $root/out/contact-sheet.png"
