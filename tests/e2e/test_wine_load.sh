#!/usr/bin/env bash
# The 64-bit Windows show under Wine, with two CPU-bound processes running beside it for the
# whole run: what reaches the PulseAudio null sink is the offline render of the song, frame for
# frame and in order, over at least 60 s of song. Starved of the processor, the sound server's
# own stream (Wine's and PulseAudio's threads, not the show's) plays silence, or lets go of a few
# frames that came too late, and goes on with the frames it holds: that is reported, not judged.
# A frame repeated or changed fails, and so do the older frames the show's ring would play if
# its mixing fell behind the device.
source "$(dirname "$0")/lib/wine.sh"

xm_tool=${ZARNEX_XM_TOOL:-$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm}
zx_need "$xm_tool"
source_dir=${ZARNEX_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
exe=$(zx_exe win64)
seconds=60

zx_xvfb 1024x768
zx_pulse
zx_prefix win64
export LP_NUM_THREADS=1
"$xm_tool" render "$source_dir/resources/song.xm" "$ZX_TMP/reference.wav" --seconds $((seconds + 25)) --whole-ticks >/dev/null

for _ in 1 2; do
  sh -c 'while :; do :; done' &
  ZX_PIDS+=($!)
done
zx_record "$ZX_TMP/played.raw"
zx_start "$exe"
zx_find_window Zarnex 60 >/dev/null
start=$SECONDS
while [ $((SECONDS - start)) -lt $((seconds + 15)) ]; do
  zx_running || zx_fail "the show ended after $((SECONDS - start)) s (rc $(cat "$ZX_TMP/app.rc"))"
  sleep 0.5
done
zx_key Escape
rc=$(zx_wait_exit 30)
[ "$rc" = 0 ] || zx_fail "exit code $rc"
sleep 0.5
zx_stop_record
python3 "$(dirname "$0")/lib/pcm_compare.py" "$ZX_TMP/played.raw" "$ZX_TMP/reference.wav" "$seconds" --gaps ||
  zx_fail "the played audio differs from the render under load"
echo PASS
