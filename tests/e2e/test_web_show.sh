#!/usr/bin/env bash
# The browser build in the system's headless Chromium: the page, its progress bar, start and
# Escape, a tap on a phone's screen, frames at fixed show times against the offscreen Mesa
# stills, what reaches the speakers under slow frames and what the fallback sound node is handed
# against the offline render, and the pages without WebGL and without Web Audio.
source "$(dirname "$0")/lib/native.sh"
WEB=$ZARNEX_BUILD_ROOT/web
XM=$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm
zx_need "$ZX_CAPTURE"
zx_need "$XM"
for file in index.html zarnex.js zarnex.wasm; do zx_need "$WEB/$file"; done
[ -x "${ZARNEX_CHROMIUM:-/usr/bin/chromium}" ] || zx_fail "missing Chromium (run scripts/setup.sh)"
# The Node.js packages live in the checkout, not on the machine: a fresh clone or worktree has none
# yet, as it has no trees (scripts/setup.sh --tests installs them).
[ -d "$ZX_E2E/web/node_modules/puppeteer-core" ] ||
  zx_skip "the page test's Node.js packages are not installed (npm ci --prefix tests/e2e/web)"

# The page, with its scripts and the song, stays within 1 MB before compression.
size=$(cat "$WEB/index.html" "$WEB/zarnex.js" "$WEB/zarnex.wasm" | wc -c)
echo "page size: $size bytes"
[ "$size" -le 1048576 ] || zx_fail "the page is $size bytes"

run() {  # case, arguments...
  node "$ZX_E2E/web/show_test.mjs" "$@" || zx_fail "browser case $1"
}

run page "$WEB"
run touch "$WEB"
run no-webgl "$WEB"
run no-audio "$WEB"

fps=30
times=(3 25 65 85 100)
for t in "${times[@]}"; do
  "$ZX_CAPTURE" --out "$ZX_TMP/ref" --fps $fps --start "$t" --end "$t.1" --still "$t" --no-video >"$ZX_TMP/capture.out" 2>&1 ||
    zx_fail "capture at $t s: $(tail -n 3 "$ZX_TMP/capture.out")"
done
run stills "$WEB" "$ZX_TMP/ref" $fps "$(IFS=,; echo "${times[*]}")" ${ZARNEX_WEB_STILLS:-}

"$XM" render "$ZARNEX_SOURCE/resources/song.xm" "$ZX_TMP/song.wav" --seconds 50 >/dev/null || zx_fail "offline render"
run speakers "$WEB" "$ZX_TMP/song.wav"
run audio "$WEB" "$ZX_TMP/song.wav"
echo "PASS"
