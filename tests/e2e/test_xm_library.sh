#!/usr/bin/env bash
# The engine library as another program meets it: the release tree installed into a scratch
# prefix, the example (a C program, a C-only CMake project) built there through find_package and
# through pkg-config, against the shared and the static library, all run, and their WAV equal to
# the installed zarnex-xm's render of the same song. The static library brings what it needs (the
# C++ runtime and libm) through zarnex::xm-static and pkg-config --static. The shared library
# exports the zx_ functions alone; the archive defines nothing strong outside them and namespace zx.
source "$(dirname "$0")/lib/native.sh"
release=$ZARNEX_BUILD_ROOT/release
zx_need "$release/tools/xm/zarnex-xm"
SONG=$ZARNEX_SOURCE/resources/song.xm
EXAMPLE=$ZARNEX_SOURCE/examples/render_wav

prefix=$ZX_TMP/prefix
cmake --install "$release" --prefix "$prefix" >"$ZX_TMP/install.log" || zx_fail "install: $(cat "$ZX_TMP/install.log")"
libdir=$(dirname "$(find "$prefix" -name 'libzarnex-xm.so' | head -1)")
[ -d "$libdir" ] || zx_fail "no shared library installed"
[ "$(objdump -p "$libdir/libzarnex-xm.so" | awk '$1 == "SONAME" {print $2}')" = libzarnex-xm.so.1 ] ||
  zx_fail "SONAME: $(objdump -p "$libdir/libzarnex-xm.so" | grep SONAME)"
export LD_LIBRARY_PATH=$libdir

"$prefix/bin/zarnex-xm" render "$SONG" "$ZX_TMP/reference.wav" --pass >/dev/null || zx_fail "the installed zarnex-xm"

for variant in shared static; do
  static=OFF
  [ $variant = static ] && static=ON
  cmake -S "$EXAMPLE" -B "$ZX_TMP/by-cmake-$variant" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DRENDER_WAV_STATIC=$static \
    >"$ZX_TMP/cmake.log" 2>&1 && cmake --build "$ZX_TMP/by-cmake-$variant" >>"$ZX_TMP/cmake.log" 2>&1 ||
    zx_fail "find_package build ($variant): $(cat "$ZX_TMP/cmake.log")"
done
objdump -p "$ZX_TMP/by-cmake-static/render_wav" | grep -q 'NEEDED.*zarnex' && zx_fail "zarnex::xm-static loads the shared library"
objdump -p "$ZX_TMP/by-cmake-shared/render_wav" | grep -q 'NEEDED.*libzarnex-xm.so.1' || zx_fail "zarnex::xm is not the shared library"

export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046  # the flags are words
cc -std=c99 -Wall -Wextra -Werror -pedantic -o "$ZX_TMP/by-pkg-config" "$EXAMPLE/render_wav.c" \
  $(pkg-config --cflags --libs zarnex-xm) || zx_fail "pkg-config build"
# A static program: pkg-config --static names all the archive needs (any undefined symbol fails
# the link).
# shellcheck disable=SC2046
cc -std=c99 -static -o "$ZX_TMP/static" "$EXAMPLE/render_wav.c" $(pkg-config --static --cflags --libs zarnex-xm) ||
  zx_fail "static link with: $(pkg-config --static --cflags --libs zarnex-xm)"
objdump -p "$ZX_TMP/static" | grep -q 'NEEDED' && zx_fail "the static build loads shared libraries"

exported=$(nm -D --defined-only "$libdir/libzarnex-xm.so" | awk '$3 !~ /^zx_/ {print $3}')
[ -z "$exported" ] || zx_fail "the shared library exports more than zx_ functions: $exported"
strong=$(nm -g --defined-only "$libdir/libzarnex-xm.a" | awk 'NF == 3 && $2 ~ /^[TDBR]$/ && $3 !~ /^(zx_|_ZN2zx)/ {print $3}')
[ -z "$strong" ] || zx_fail "the archive defines names outside zx: $strong"

for program in "$ZX_TMP"/by-cmake-{shared,static}/render_wav "$ZX_TMP/by-pkg-config" "$ZX_TMP/static"; do
  "$program" "$SONG" "$ZX_TMP/out.wav" || zx_fail "$program failed"
  cmp "$ZX_TMP/out.wav" "$ZX_TMP/reference.wav" || zx_fail "$program: its WAV differs from zarnex-xm's"
done
# A refused file: the reason on standard error, a failure code.
printf 'not a module' >"$ZX_TMP/text.xm"
if "$ZX_TMP/by-pkg-config" "$ZX_TMP/text.xm" "$ZX_TMP/x.wav" 2>"$ZX_TMP/err.txt"; then zx_fail "a text file rendered"; fi
grep -q "signature" "$ZX_TMP/err.txt" || zx_fail "no reason: $(cat "$ZX_TMP/err.txt")"
echo "PASS"
