#!/usr/bin/env bash
# The committed program icon is exactly what its generator draws today.
source "$(dirname "$0")/lib/native.sh"
GEN=$ZARNEX_BUILD_ROOT/release/tools/icon/zarnex-icon
zx_need "$GEN"
"$GEN" "$ZX_TMP/zarnex.ico" || zx_fail "the generator failed"
cmp "$ZARNEX_SOURCE/resources/zarnex.ico" "$ZX_TMP/zarnex.ico" >&2 ||
  zx_fail "resources/zarnex.ico differs from the generator's output"
echo "ok"
