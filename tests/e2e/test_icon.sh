#!/usr/bin/env bash
# The committed program icon is exactly what its generator draws today.
source "$(dirname "$0")/lib/native.sh"
GEN=$ZARNEX_BUILD_ROOT/release/tools/icon/zarnex-icon
need_program "$GEN"
"$GEN" "$WORK/zarnex.ico" || fail "the generator failed"
cmp "$ZARNEX_SOURCE/resources/zarnex.ico" "$WORK/zarnex.ico" >&2 ||
  fail "resources/zarnex.ico differs from the generator's output"
echo "ok"
