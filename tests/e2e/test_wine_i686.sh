#!/usr/bin/env bash
# The shipped 32-bit show: a PE32 i386 image importing only system DLLs; under 32-bit Wine (every
# 32-bit process emulated by qemu-i386) it opens its full-screen window, plays, and ends on
# Escape with exit code 0.
source "$(dirname "$0")/lib/wine.sh"

exe=$(zx_exe win32)
headers=$(i686-w64-mingw32-objdump -p "$exe")
grep -q 'file format pei-i386' <<<"$headers" || zx_fail "not a PE32 i386 image"
grep -qP '^Magic\s+010b\s+\(PE32\)' <<<"$headers" || zx_fail "optional header is not PE32"
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
zx_log "imports: $(tr '\n' ' ' <<<"$imports")"
allowed=" kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll winmm.dll msvcrt.dll "
for dll in $imports; do
  [[ "$allowed" == *" $dll "* ]] || zx_fail "imports $dll, not a system DLL"
done

zx_xvfb 1024x768
zx_pulse
zx_prefix win32
zx_start "$exe"
zx_find_window Zarnex 120 >/dev/null
zx_until 60 "the GLWindow class" zx_probe window
report=$(zx_probe window)
zx_log "$report"
[ "$(zx_field "$report" style)" = 0x96000000 ] || zx_fail "not a full-screen popup: $report"
# Emulated start-up takes a few seconds more; let the music start before Escape.
sleep 10
zx_running || zx_fail "the show ended early (rc $(cat "$ZX_TMP/app.rc"))"
if zx_probe errorbox >/dev/null; then zx_fail "start-up failed: $(zx_probe errorbox)"; fi
# An emulated frame can outlast any short key press: hold Escape until the program has ended.
xdotool keydown Escape
rc=$(zx_wait_exit 120)
xdotool keyup Escape
[ "$rc" = 0 ] || zx_fail "exit code $rc"
echo PASS
