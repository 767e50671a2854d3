#!/usr/bin/env bash
# The committed polygoniser tables are exactly what their generator derives today.
source "$(dirname "$0")/lib/native.sh"
GEN=$ZARNEX_BUILD_ROOT/release/tools/marching_tables/zarnex-marching-tables
zx_need "$GEN"
"$GEN" >"$ZX_TMP/tables.cpp" || zx_fail "the generator failed"
diff -u "$ZARNEX_SOURCE/geometry/marching_tables.cpp" "$ZX_TMP/tables.cpp" >&2 ||
  zx_fail "geometry/marching_tables.cpp differs from the generator's output"
echo "ok"
