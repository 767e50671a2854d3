#!/usr/bin/env bash
# The committed polygoniser tables are exactly what their generator derives today.
source "$(dirname "$0")/lib/native.sh"
GEN=$ZARNEX_BUILD_ROOT/release/tools/marching_tables/zarnex-marching-tables
need_program "$GEN"
"$GEN" >"$WORK/tables.cpp" || fail "the generator failed"
diff -u "$ZARNEX_SOURCE/geometry/marching_tables.cpp" "$WORK/tables.cpp" >&2 ||
  fail "geometry/marching_tables.cpp differs from the generator's output"
echo "ok"
