#!/usr/bin/env bash
# The mixer's vector loops as the page runs them: the web tree's width check (WebAssembly SIMD
# against the frame-by-frame form, every interpolation) under Node.js.
source "$(dirname "$0")/lib/native.sh"
check=$ZARNEX_BUILD_ROOT/web/zarnex-mixer-widths.js
zx_need "$check"
command -v node >/dev/null || zx_fail "missing Node.js (run scripts/setup.sh --tests)"
node "$check" >"$ZX_TMP/widths.out" 2>&1 || zx_fail "widths differ: $(tail -n 8 "$ZX_TMP/widths.out")"
cat "$ZX_TMP/widths.out"
grep -q "at width 4: same" "$ZX_TMP/widths.out" || zx_fail "no four-frame loop was checked"
echo "ok"
