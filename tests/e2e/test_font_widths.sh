#!/usr/bin/env bash
# The Windows renderer (GDI under 64-bit Wine) and the Linux one (FreeType) give the show's face the
# same advance widths: within one pixel for every printable ASCII code. Differences are listed.
source "$(dirname "$0")/lib/wine.sh"

linux_tool=""
for tree in native release; do
  if [ -x "$ZARNEX_BUILD_ROOT/$tree/tools/font_widths/font_widths" ]; then
    linux_tool=$ZARNEX_BUILD_ROOT/$tree/tools/font_widths/font_widths
    break
  fi
done
[ -n "$linux_tool" ] ||
  zx_skip "neither the native nor the release tree has built tools/font_widths/font_widths (cmake --preset release && cmake --build --preset release)"
probe=$(zx_exe win64 font_widths)

zx_xvfb
zx_prefix win64
timeout 120 "${ZX_WINE_CMD[@]}" "$probe" | tr -d '\r' >"$ZX_TMP/gdi.txt"
"$linux_tool" >"$ZX_TMP/freetype.txt"

[ "$(wc -l <"$ZX_TMP/gdi.txt")" -eq 256 ] || zx_fail "the GDI probe gave no widths: $(head -3 "$ZX_TMP/gdi.txt")"
[ "$(wc -l <"$ZX_TMP/freetype.txt")" -eq 256 ] || zx_fail "the FreeType probe gave no widths"

paste -d' ' "$ZX_TMP/gdi.txt" "$ZX_TMP/freetype.txt" | awk '
  { d = $2 - $4; if (d < 0) d = -d
    if (d) { differ++; printf "code %d: gdi %d freetype %d\n", $1, $2, $4 }
    if ($1 >= 32 && $1 <= 126) { checked++; if (d > 1) bad++ } }
  END { printf "%d of 256 codes differ; printable codes: %d checked, %d more than 1 px apart\n", differ, checked, bad
        exit bad > 0 }'
