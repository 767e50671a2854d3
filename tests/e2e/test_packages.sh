#!/usr/bin/env bash
# The three packages, packed from the built release, win32 and web trees: the Debian package
# declares every library its programs load and holds them, and they run from a scratch root;
# the zips hold exactly what ships, the files as built.
source "$(dirname "$0")/lib/native.sh"
for tree in release win32 web; do
  [ -f "$ZARNEX_BUILD_ROOT/$tree/CPackConfig.cmake" ] || zx_fail "the $tree tree is not configured"
done
zx_need "$ZX_SHOW"
zx_need "$ZX_CAPTURE"
[ -f "$ZARNEX_BUILD_ROOT/win32/zarnex.exe" ] || zx_fail "the win32 tree is not built"
[ -f "$ZARNEX_BUILD_ROOT/web/zarnex.wasm" ] || zx_fail "the web tree is not built"

packages=$ZX_TMP/packages
for tree in release win32 web; do
  cpack --config "$ZARNEX_BUILD_ROOT/$tree/CPackConfig.cmake" -B "$packages" >"$ZX_TMP/cpack-$tree.log" 2>&1 ||
    { cat "$ZX_TMP/cpack-$tree.log" >&2; zx_fail "cpack in the $tree tree"; }
done

one() {  # glob: the one package that matches it
  local found=("$packages"/$1)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || zx_fail "expected one package $1, found: ${found[*]}"
  echo "${found[0]}"
}
zip_list() {  # zip file: its entries, sorted
  python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$1"
}
expect_list() {  # what, expected (one entry a line), actual
  [ "$2" = "$3" ] || zx_fail "$1 holds:"$'\n'"$3"$'\n'"expected:"$'\n'"$2"
}

# --- Debian package ---
deb=$(one 'zarnex_*.deb')
[ "$(dpkg-deb -f "$deb" Package)" = zarnex ] || zx_fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || zx_fail "architecture"
programs="usr/bin/zarnex
usr/bin/zarnex-capture
usr/bin/zarnex-xm
usr/bin/zarnex-xm-play"
expect_list "$deb" "$programs" "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort)"

# Every shared library a program is linked with comes from a package that Depends names.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
declared() {  # package: named by Depends, alone or as an alternative
  tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$1"
}
scratch=$ZX_TMP/root
dpkg-deb -x "$deb" "$scratch"
for program in $programs; do
  [ -x "$scratch/$program" ] || zx_fail "$program is not executable"
  ldd "$scratch/$program" >"$ZX_TMP/ldd.txt" 2>/dev/null || true  # a static program needs nothing
  while read -r needed; do
    library=$(awk -v name="$needed" '$1 == name && $2 == "=>" {print $3}' "$ZX_TMP/ldd.txt")
    [ -n "$library" ] || zx_fail "$program needs $needed, which is not found"
    owner=$(dpkg -S "$library" 2>/dev/null || dpkg -S "$(readlink -f "$library")" 2>/dev/null) ||
      zx_fail "no package owns $library ($program)"
    owner=${owner%%:*}
    declared "$owner" || zx_fail "$program needs $needed from $owner, which Depends does not name"
  done < <(objdump -p "$scratch/$program" | awk '$1 == "NEEDED" {print $2}')
done
# What is opened by name at run time: the caption font, SDL's GLX library, Mesa's renderer.
for package in fonts-liberation libgl1 libgl1-mesa-dri; do
  declared "$package" || zx_fail "Depends does not name $package"
done

# The installed programs work from where they were unpacked.
"$scratch/usr/bin/zarnex-xm" info "$ZARNEX_SOURCE/resources/song.xm" >"$ZX_TMP/info.txt" || zx_fail "installed zarnex-xm info"
grep -qx "channels: 8" "$ZX_TMP/info.txt" || zx_fail "zarnex-xm info: $(cat "$ZX_TMP/info.txt")"
"$scratch/usr/bin/zarnex-capture" --out "$ZX_TMP/capture" --fps 30 --start 25 --end 25.1 --still 25 --no-video \
  >"$ZX_TMP/capture.log" 2>&1 || { cat "$ZX_TMP/capture.log" >&2; zx_fail "installed zarnex-capture"; }
"$ZX_CAPTURE" --out "$ZX_TMP/reference" --fps 30 --start 25 --end 25.1 --still 25 --no-video >/dev/null 2>&1 ||
  zx_fail "zarnex-capture of the release tree"
cmp -s "$ZX_TMP/capture/still-025.00s.png" "$ZX_TMP/reference/still-025.00s.png" ||
  zx_fail "the installed capture's still differs from the release tree's"

# --- Windows zip ---
win=$(one 'zarnex-*-win32.zip')
expect_list "$win" "README.txt
zarnex.exe" "$(zip_list "$win")"
python3 -m zipfile -e "$win" "$ZX_TMP/win32"
cmp "$ZX_TMP/win32/zarnex.exe" "$ZARNEX_BUILD_ROOT/win32/zarnex.exe" || zx_fail "the zip's zarnex.exe is not the built one"
for words in zarnex.exe Escape Credits; do
  grep -q "$words" "$ZX_TMP/win32/README.txt" || zx_fail "README.txt does not mention $words"
done

# --- Web zip ---
web=$(one 'zarnex-*-web.zip')
expect_list "$web" "index.html
zarnex.js
zarnex.wasm" "$(zip_list "$web")"
python3 -m zipfile -e "$web" "$ZX_TMP/web"
for file in index.html zarnex.js zarnex.wasm; do
  cmp "$ZX_TMP/web/$file" "$ZARNEX_BUILD_ROOT/web/$file" || zx_fail "the zip's $file is not the built one"
done

for file in "$deb" "$win" "$web"; do
  echo "$(basename "$file"): $(stat -c %s "$file") bytes"
done
echo ok
