#!/usr/bin/env bash
# The shipped 32-bit show: a PE32 i386 image importing only system DLLs; under 32-bit Wine (every
# 32-bit process emulated by qemu-i386) it opens its full-screen window and plays: what reaches
# the sound server is the offline render, in order, over at least 30 s, a screenshot at about 35 s of
# show time shows the lattice with a caption, and Escape ends it with exit code 0.
source "$(dirname "$0")/lib/wine.sh"

exe=$(zx_exe win32)
xm_tool=${ZARNEX_XM_TOOL:-$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm}
zx_need "$xm_tool"
headers=$(i686-w64-mingw32-objdump -p "$exe")
grep -q 'file format pei-i386' <<<"$headers" || zx_fail "not a PE32 i386 image"
grep -qP '^Magic\s+010b\s+\(PE32\)' <<<"$headers" || zx_fail "optional header is not PE32"
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
zx_log "imports: $(tr '\n' ' ' <<<"$imports")"
allowed=" kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll winmm.dll msvcrt.dll "
for dll in $imports; do
  [[ "$allowed" == *" $dll "* ]] || zx_fail "imports $dll, not a system DLL"
done

source_dir=${ZARNEX_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
"$xm_tool" render "$source_dir/resources/song.xm" "$ZX_TMP/reference.wav" --seconds 80 >/dev/null

zx_xvfb 1024x768
zx_pulse
zx_prefix win32
# Mesa's software renderer on one thread leaves the other core to the mixing thread and the sound.
export LP_NUM_THREADS=1
zx_record "$ZX_TMP/played.raw"
zx_start "$exe"
zx_find_window Zarnex 120 >/dev/null
zx_until 60 "the GLWindow class" zx_probe window
report=$(zx_probe window)
zx_log "$report"
[ "$(zx_field "$report" style)" = 0x96000000 ] || zx_fail "not a full-screen popup: $report"

# Show time starts with the music, the last step of start-up: the first sound at the sink.
sounding() { python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); sys.exit(0 if d.strip(b"\0") else 1)' "$1"; }
zx_until 120 "the music to start" sounding "$ZX_TMP/played.raw"
start=$SECONDS
zx_log "the music started"
if zx_probe errorbox >/dev/null; then zx_fail "start-up failed: $(zx_probe errorbox)"; fi

# Emulated frames take a while: the frame on screen at 36 s began a little earlier.
while [ $((SECONDS - start)) -lt 36 ]; do
  zx_running || zx_fail "the show ended after $((SECONDS - start)) s (rc $(cat "$ZX_TMP/app.rc"))"
  sleep 0.5
done
zx_shot "$ZX_TMP/lattice.png"
zx_log "screenshot at $((SECONDS - start)) s"
[ -n "${ZARNEX_SHOTS:-}" ] && cp "$ZX_TMP/lattice.png" "$ZARNEX_SHOTS/wine32-lattice.png"
convert "$ZX_TMP/lattice.png" "$ZX_TMP/lattice.ppm"
stats=$(python3 "$(dirname "$0")/lib/shot_stats.py" "$ZX_TMP/lattice.ppm")
zx_log "screenshot: $stats"
python3 - "$stats" <<'PY' || zx_fail "the screenshot does not show the lattice with a caption: $stats"
import sys
v = dict(kv.split("=") for kv in sys.argv[1].split())
sys.exit(0 if float(v["lit"]) > 0.2 and float(v["blue"]) > 30 and int(v["white"]) > 100 else 1)
PY

# An emulated frame can outlast any short key press: hold Escape until the program has ended.
xdotool keydown Escape
rc=$(zx_wait_exit 120)
xdotool keyup Escape
[ "$rc" = 0 ] || zx_fail "exit code $rc"
zx_stop_record
# The emulated sound server starves now and then (silence, a few late frames let go): reported,
# not judged; a frame repeated or changed fails.
python3 "$(dirname "$0")/lib/pcm_compare.py" "$ZX_TMP/played.raw" "$ZX_TMP/reference.wav" 30 --gaps ||
  zx_fail "the played audio differs from the render"
echo PASS
