#!/usr/bin/env bash
# The Windows renderer (GDI under 64-bit Wine) and the Linux one (FreeType) give the show's face the
# same advance widths: within one pixel for every printable ASCII code. Differences are listed.
set -euo pipefail
src=${ZARNEX_SOURCE:?}
root=${ZARNEX_BUILD_ROOT:?}

linux_tool=""
for tree in native release; do
  if [ -x "$root/$tree/tools/font_widths/font_widths" ]; then
    linux_tool="$root/$tree/tools/font_widths/font_widths"
    break
  fi
done
[ -n "$linux_tool" ] || { echo "font_widths not built under $root"; exit 1; }
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=d"
mkdir -p "$HOME"
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The same probe source, built for Windows against the GDI raster.
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -Werror -I"$src" \
  "$src/tools/font_widths/font_widths.cpp" "$src/text2d/font_raster_gdi.cpp" "$src/text2d/font_atlas.cpp" \
  "$src/gfx/texture.cpp" -o "$work/font_widths.exe" -static -static-libgcc -static-libstdc++ -lopengl32 -lglu32 -lgdi32

# Wine's helpers end before the private X server does.
timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" \
  bash -c '"$1" "$2" > "$3"; status=$?; "$4" -k; exit $status' probe "$wine" "$work/font_widths.exe" "$work/gdi.raw" "$wineserver"
tr -d '\r' < "$work/gdi.raw" > "$work/gdi.txt"
"$linux_tool" > "$work/freetype.txt"

[ "$(wc -l < "$work/gdi.txt")" -eq 256 ] || { echo "GDI probe gave no widths"; cat "$work/gdi.txt"; exit 1; }
[ "$(wc -l < "$work/freetype.txt")" -eq 256 ] || { echo "FreeType probe gave no widths"; exit 1; }

paste -d' ' "$work/gdi.txt" "$work/freetype.txt" | awk '
  { d = $2 - $4; if (d < 0) d = -d
    if (d) { differ++; printf "code %d: gdi %d freetype %d\n", $1, $2, $4 }
    if ($1 >= 32 && $1 <= 126) { checked++; if (d > 1) bad++ } }
  END { printf "%d of 256 codes differ; printable codes: %d checked, %d more than 1 px apart\n", differ, checked, bad
        exit bad > 0 }'
