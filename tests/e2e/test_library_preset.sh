#!/usr/bin/env bash
# The library alone, as on a machine with nothing but the compilers, CMake and make: the preset
# "library" configured in a scratch folder while pkg-config finds no library and every find of
# SDL2, FreeType, OpenGL, GoogleTest and the benchmark library fails; it builds, its own tests
# pass, and it installs the library and a zarnex-xm that renders the song from where it landed,
# sample for sample as the release tree's zarnex-xm does.
source "$(dirname "$0")/lib/native.sh"
XM=$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm
zx_need "$XM"
SONG=$ZARNEX_SOURCE/resources/song.xm
build=$ZX_TMP/build
prefix=$ZX_TMP/prefix
mkdir -p "$ZX_TMP/no-pc"

disabled=()
for package in PkgConfig SDL2 Freetype OpenGL GTest benchmark; do
  disabled+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON")
done
PKG_CONFIG_LIBDIR=$ZX_TMP/no-pc PKG_CONFIG_PATH='' cmake -S "$ZARNEX_SOURCE" --preset library -B "$build" \
  "${disabled[@]}" >"$ZX_TMP/configure.log" 2>&1 || zx_fail "configure: $(cat "$ZX_TMP/configure.log")"
grep -q "^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$" "$build/CMakeCache.txt" || zx_fail "the preset's generator is not make"
if grep -iE '^[^#/]*(sdl|freetype|fontconfig|opengl|gtest)[^=]*=.*(/|found|1)' "$build/CMakeCache.txt" >&2; then
  zx_fail "the library's tree looked for more than the compilers (above)"
fi
CMAKE_BUILD_PARALLEL_LEVEL=2 cmake --build "$build" >"$ZX_TMP/build.log" 2>&1 || zx_fail "build: $(tail -n 30 "$ZX_TMP/build.log")"
[ ! -e "$build/tools/xm/zarnex-xm-play" ] || zx_fail "zarnex-xm-play was built without SDL"
ctest --test-dir "$build" --output-on-failure >"$ZX_TMP/ctest.log" 2>&1 || zx_fail "its tests: $(cat "$ZX_TMP/ctest.log")"
for test in library.header_c99 library.example library.zarnex_xm_render; do
  grep -q "Test *#[0-9]*: $test \.* *Passed" "$ZX_TMP/ctest.log" || zx_fail "$test did not run: $(cat "$ZX_TMP/ctest.log")"
done

cmake --install "$build" --prefix "$prefix" >"$ZX_TMP/install.log" 2>&1 || zx_fail "install: $(cat "$ZX_TMP/install.log")"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's#^\./##; s#lib/[a-z0-9_]*-linux-gnu[a-z0-9_]*/#LIB/#; s#^lib/#LIB/#' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<LIST
LIB/cmake/zarnex-xm/zarnex-xm-config-version.cmake
LIB/cmake/zarnex-xm/zarnex-xm-config.cmake
LIB/cmake/zarnex-xm/zarnex-xm-targets-release.cmake
LIB/cmake/zarnex-xm/zarnex-xm-targets.cmake
LIB/libzarnex-xm.a
LIB/libzarnex-xm.so
LIB/libzarnex-xm.so.1
LIB/libzarnex-xm.so.1.1.0
LIB/pkgconfig/zarnex-xm.pc
bin/zarnex-xm
include/zarnex/xm.h
include/zarnex/xm_version.h
share/man/man1/zarnex-xm.1
LIST
)
[ "$installed" = "$expected" ] || zx_fail "installed:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"

"$prefix/bin/zarnex-xm" render "$SONG" "$ZX_TMP/song.wav" --pass >/dev/null || zx_fail "the installed zarnex-xm render"
"$XM" render "$SONG" "$ZX_TMP/release.wav" --pass >/dev/null || zx_fail "the release tree's zarnex-xm render"
cmp "$ZX_TMP/song.wav" "$ZX_TMP/release.wav" || zx_fail "the library alone renders other samples than the release tree"
set +e
"$prefix/bin/zarnex-xm" play "$SONG" >"$ZX_TMP/play.txt" 2>&1
code=$?
set -e
[ "$code" -eq 1 ] && grep -q "cannot start the player" "$ZX_TMP/play.txt" ||
  zx_fail "play without a player: exit code $code, $(cat "$ZX_TMP/play.txt")"
echo "PASS"
