#!/usr/bin/env bash
# The packages, packed from the built release, win32 and web trees: the three Debian packages hold
# exactly their files, declare every library their programs load, pass lintian, and work from a
# scratch root, where a program builds on the engine through CMake and through pkg-config; the
# zips hold exactly what ships, the files as built.
source "$(dirname "$0")/lib/native.sh"
for tree in release win32 web; do
  zx_need "$ZARNEX_BUILD_ROOT/$tree/CPackConfig.cmake"
done
zx_need "$ZX_SHOW"
zx_need "$ZX_CAPTURE"
zx_need "$ZARNEX_BUILD_ROOT/win32/zarnex.exe"
zx_need "$ZARNEX_BUILD_ROOT/web/zarnex.wasm"
command -v lintian >/dev/null || zx_fail "lintian is missing (./scripts/setup.sh --tests)"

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
deb_list() {  # deb file: its files and links, sorted
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | LC_ALL=C sort
}
expect_list() {  # what, expected (one entry a line), actual
  [ "$2" = "$3" ] || zx_fail "$1 holds:"$'\n'"$3"$'\n'"expected:"$'\n'"$2"
}

# --- Debian packages ---
cache=$ZARNEX_BUILD_ROOT/release/CMakeCache.txt
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")
libdir=usr/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$cache")  # lib, or the multiarch lib/TRIPLET
dev_override=
[ "$libdir" = usr/lib ] && dev_override=usr/share/lintian/overrides/libzarnex-xm-dev  # the .pc file's place
arch=$(dpkg --print-architecture)
show=$(one "zarnex_${version}_$arch.deb")
lib=$(one "libzarnex-xm1_${version}_$arch.deb")
dev=$(one "libzarnex-xm-dev_${version}_$arch.deb")
debs=("$packages"/*.deb)
[ ${#debs[@]} -eq 3 ] || zx_fail "expected three Debian packages, found: ${debs[*]}"
programs="usr/bin/zarnex usr/bin/zarnex-capture usr/bin/zarnex-xm usr/bin/zarnex-xm-play"
# Package, section and files beside its doc folder's copyright and changelog.gz.
while read -r deb package section files; do
  [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || zx_fail "$deb: package name"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || zx_fail "$package: architecture"
  [ "$(dpkg-deb -f "$deb" Section)" = "$section" ] || zx_fail "$package: section"
  files+=" usr/share/doc/$package/changelog.gz usr/share/doc/$package/copyright"
  expect_list "$package" "$(tr ' ' '\n' <<<"$files" | LC_ALL=C sort)" "$(deb_list "$deb")"
done <<LIST
$show zarnex misc $programs usr/share/man/man6/zarnex.6.gz usr/share/man/man1/zarnex-capture.1.gz usr/share/man/man1/zarnex-xm.1.gz usr/share/man/man1/zarnex-xm-play.1.gz
$lib libzarnex-xm1 libs $libdir/libzarnex-xm.so.1 $libdir/libzarnex-xm.so.$version usr/share/lintian/overrides/libzarnex-xm1
$dev libzarnex-xm-dev libdevel usr/include/zarnex/xm.h usr/include/zarnex/xm_version.h $libdir/libzarnex-xm.a $libdir/libzarnex-xm.so $libdir/pkgconfig/zarnex-xm.pc $libdir/cmake/zarnex-xm/zarnex-xm-config.cmake $libdir/cmake/zarnex-xm/zarnex-xm-config-version.cmake $libdir/cmake/zarnex-xm/zarnex-xm-targets.cmake $libdir/cmake/zarnex-xm/zarnex-xm-targets-release.cmake usr/share/doc/libzarnex-xm-dev/xm-library.md usr/share/doc/libzarnex-xm-dev/examples/render_wav/CMakeLists.txt usr/share/doc/libzarnex-xm-dev/examples/render_wav/render_wav.c $dev_override
LIST
[ "$(dpkg-deb -f "$dev" Depends)" = "libzarnex-xm1 (= $version)" ] ||
  zx_fail "libzarnex-xm-dev Depends: $(dpkg-deb -f "$dev" Depends)"
# Every package names one licence, for every file, in the machine-readable form.
for deb in "$show" "$lib" "$dev"; do
  copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards './usr/share/doc/*/copyright')
  grep -qx "Files: \*" <<<"$copyright" && [ "$(grep -c "^License: Expat$" <<<"$copyright")" -eq 2 ] &&
    ! grep -q "^Files: [^*]" <<<"$copyright" || zx_fail "$(basename "$deb"): copyright:"$'\n'"$copyright"
done
# Programs built on the library come to depend on its package through its shlibs file.
dpkg-deb --ctrl-tarfile "$lib" | tar -xO ./shlibs | grep -qxF "libzarnex-xm 1 libzarnex-xm1 (>= $version)" ||
  zx_fail "libzarnex-xm1 has no shlibs line for its library"

# Whoever packs names the maintainer, as Debian's tools take it from the environment.
DEBFULLNAME="Ann Packer" DEBEMAIL=ann@zarnex.org cpack --config "$ZARNEX_BUILD_ROOT/release/CPackConfig.cmake" \
  -B "$ZX_TMP/packed-by" >/dev/null 2>&1 || zx_fail "cpack with DEBFULLNAME and DEBEMAIL"
for deb in "$ZX_TMP/packed-by"/*.deb; do
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "Ann Packer <ann@zarnex.org>" ] ||
    zx_fail "$(basename "$deb"): Maintainer $(dpkg-deb -f "$deb" Maintainer)"
done

# Lintian finds no error and no warning (what cannot be mended is overridden in the package, with
# the reason beside it).
lintian "$show" "$lib" "$dev" >"$ZX_TMP/lintian.txt" 2>"$ZX_TMP/lintian.err" ||
  grep -q '^[EW]: ' "$ZX_TMP/lintian.txt" || { cat "$ZX_TMP/lintian.err" >&2; zx_fail "lintian did not run"; }
if grep '^[EW]: ' "$ZX_TMP/lintian.txt" >&2; then
  zx_fail "lintian finds errors or warnings (above)"
fi

# Every shared library a program is linked with comes from a package that the show's Depends
# names: the engine's from libzarnex-xm1, unpacked beside the programs, the rest from the system.
depends=$(dpkg-deb -f "$show" Depends)
echo "Depends: $depends"
declared() {  # package: named by Depends, alone or as an alternative
  tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$1"
}
scratch=$ZX_TMP/root
for deb in "$show" "$lib" "$dev"; do
  dpkg-deb -x "$deb" "$scratch"
done
export LD_LIBRARY_PATH=$scratch/$libdir
for program in $programs; do
  [ -x "$scratch/$program" ] || zx_fail "$program is not executable"
  ldd "$scratch/$program" >"$ZX_TMP/ldd.txt" 2>/dev/null || true  # a static program needs nothing
  while read -r needed; do
    # ldd names most libraries "NAME => PATH", the dynamic loader by its path alone.
    library=$(awk -v name="$needed" '$1 == name && $2 == "=>" {print $3}
      $1 ~ "^/" && $1 ~ "/" name "$" {print $1}' "$ZX_TMP/ldd.txt")
    [ -n "$library" ] || zx_fail "$program needs $needed, which is not found"
    if [ "${library#"$scratch"/}" != "$library" ]; then
      deb_list "$lib" | grep -qxF "${library#"$scratch"/}" || zx_fail "$program loads $library, not from libzarnex-xm1"
      owner=libzarnex-xm1
    else
      owner=$(dpkg -S "$library" 2>/dev/null || dpkg -S "$(readlink -f "$library")" 2>/dev/null) ||
        zx_fail "no package owns $library ($program)"
      owner=${owner%%:*}
    fi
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

# The example the dev package ships builds on the unpacked library packages, through find_package
# (shared and static) and through pkg-config, and every build renders the song as the installed
# zarnex-xm does.
example=$scratch/usr/share/doc/libzarnex-xm-dev/examples/render_wav  # as the dev package ships it
song=$ZARNEX_SOURCE/resources/song.xm
"$scratch/usr/bin/zarnex-xm" render "$song" "$ZX_TMP/reference.wav" --pass >/dev/null || zx_fail "installed zarnex-xm render"
for static in OFF ON; do
  { cmake -S "$example" -B "$ZX_TMP/example-$static" -DCMAKE_PREFIX_PATH="$scratch/usr" -DRENDER_WAV_STATIC=$static &&
    cmake --build "$ZX_TMP/example-$static"; } >"$ZX_TMP/example.log" 2>&1 ||
    { cat "$ZX_TMP/example.log" >&2; zx_fail "the example does not build through find_package (static $static)"; }
done
flags=$(PKG_CONFIG_PATH=$scratch/$libdir/pkgconfig pkg-config --cflags --libs zarnex-xm) ||
  zx_fail "pkg-config does not find zarnex-xm"
# shellcheck disable=SC2086  # the flags are words
cc "$example/render_wav.c" $flags -o "$ZX_TMP/render_wav" || zx_fail "the example does not build with: $flags"
for program in "$ZX_TMP"/example-{OFF,ON}/render_wav "$ZX_TMP/render_wav"; do
  "$program" "$song" "$ZX_TMP/example.wav" || zx_fail "$program $song"
  cmp "$ZX_TMP/example.wav" "$ZX_TMP/reference.wav" || zx_fail "$program renders other samples than zarnex-xm"
done

# --- Windows zip ---
win=$(one 'zarnex-*-win32.zip')
expect_list "$win" "LICENSE.txt
README.txt
zarnex.exe" "$(zip_list "$win")"
python3 -m zipfile -e "$win" "$ZX_TMP/win32"
cmp "$ZX_TMP/win32/zarnex.exe" "$ZARNEX_BUILD_ROOT/win32/zarnex.exe" || zx_fail "the zip's zarnex.exe is not the built one"
for words in zarnex.exe Escape Credits LICENSE.txt; do
  grep -q "$words" "$ZX_TMP/win32/README.txt" || zx_fail "README.txt does not mention $words"
done
cmp "$ZX_TMP/win32/LICENSE.txt" "$ZARNEX_SOURCE/LICENSE" || zx_fail "the Windows zip's licence is not LICENSE"

# --- Web zip ---
web=$(one 'zarnex-*-web.zip')
expect_list "$web" "LICENSE.txt
index.html
zarnex.js
zarnex.wasm" "$(zip_list "$web")"
python3 -m zipfile -e "$web" "$ZX_TMP/web"
for file in index.html zarnex.js zarnex.wasm; do
  cmp "$ZX_TMP/web/$file" "$ZARNEX_BUILD_ROOT/web/$file" || zx_fail "the zip's $file is not the built one"
done
cmp "$ZX_TMP/web/LICENSE.txt" "$ZARNEX_SOURCE/LICENSE" || zx_fail "the web zip's licence is not LICENSE"

for file in "${debs[@]}" "$win" "$web"; do
  echo "$(basename "$file"): $(stat -c %s "$file") bytes"
done
echo ok
