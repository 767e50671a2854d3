#!/usr/bin/env bash
# The shipped program stays within its size budget (a byte count, song and resources included,
# no executable packer) and imports only system DLLs.
source "$(dirname "$0")/lib/native.sh"
budget=163840 # 160 KB
exe=$ZARNEX_BUILD_ROOT/win32/zarnex.exe
zx_need "$exe"
size=$(stat -c %s "$exe")
echo "zarnex.exe: $size bytes (budget $budget)"
[ "$size" -le "$budget" ] || zx_fail "zarnex.exe is $size bytes, $((size - budget)) over its budget of $budget"
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
[ "$imports" = "gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll winmm.dll " ] ||
  zx_fail "imports changed: $imports"
echo "ok"
