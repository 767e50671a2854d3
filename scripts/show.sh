#!/usr/bin/env bash
# Builds and plays the show: natively on a display; without a display, captures it to out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ZARNEX_TREES=release "$root/scripts/build.sh"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$root/build/release/zarnex" ]; then
  exec "$root/build/release/zarnex"
fi
if [ -x "$root/build/release/tools/capture/zarnex-capture" ]; then
  mkdir -p "$root/out"
  exec "$root/build/release/tools/capture/zarnex-capture" --out "$root/out"
fi
echo "No display and no capture tool in this build." >&2
exit 1
