#!/usr/bin/env bash
# The 64-bit Windows show under Wine with a private PulseAudio null sink:
# - the whole 136-second show runs and ends by itself with exit code 0, with a screenshot of
#   every scene (ZARNEX_SHOTS=DIR keeps them);
# - what reaches the sink equals the offline render of the song, frame for frame, over
#   one stretch of at least 60 s;
# - Escape while the music plays ends the program with exit code 0 within a second;
# - a tap of Escape (press and release back to back, within one slow frame of the lattice
#   scene) ends it too;
# - a build whose song resource is not a module runs silently, without a message box.
source "$(dirname "$0")/lib/wine.sh"

xm_tool=${ZARNEX_XM_TOOL:-$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm}
zx_need "$xm_tool"
source_dir=${ZARNEX_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
exe=$(zx_exe win64)
no_song=$(zx_exe win64 zarnex_no_song)  # now: in zx_start's argument a missing one would not end the test
shots=${ZARNEX_SHOTS:-$ZX_TMP/shots}
mkdir -p "$shots"

zx_xvfb 1024x768
zx_pulse
zx_prefix win64
# Mesa's software renderer on one thread leaves the other core to Wine's audio.
export LP_NUM_THREADS=1
"$xm_tool" render "$source_dir/resources/song.xm" "$ZX_TMP/reference.wav" --seconds 140 >/dev/null

# The whole show. Show time starts when start-up ends, a moment after the window appears; each
# still is taken well inside its scene.
zx_record "$ZX_TMP/played.raw"
zx_start "$exe"
zx_find_window Zarnex 60 >/dev/null
start=$SECONDS
for shot in 7:intro 34:lattice 67:metaballs 87:star 108:tentacles 129:star-again; do
  at=${shot%%:*}
  while [ $((SECONDS - start)) -lt "$at" ]; do
    zx_running || zx_fail "the show ended after $((SECONDS - start)) s (rc $(cat "$ZX_TMP/app.rc"))"
    sleep 0.5
  done
  zx_shot "$shots/wine-${shot#*:}.png"
done
rc=$(zx_wait_exit 90)
zx_log "the show ended by itself after $((SECONDS - start)) s"
[ "$rc" = 0 ] || zx_fail "end of show: exit code $rc"
sleep 0.5
zx_stop_record

# The played audio against the offline render: one stretch of at least 60 s equal frame for frame.
# (Wine's stream to the sound server can start late or starve for a moment in the first second,
# while the show is still loading; that is reported, not judged.)
python3 "$(dirname "$0")/lib/pcm_compare.py" "$ZX_TMP/played.raw" "$ZX_TMP/reference.wav" 60 --longest ||
  zx_fail "the played audio differs from the render"

# Escape while the music plays: no waiting on the mixing thread or the device.
zx_start "$exe"
zx_find_window Zarnex 60 >/dev/null
sleep 6
pressed=$(date +%s%N)
zx_key Escape
rc=$(zx_wait_exit 30)
took=$((($(date +%s%N) - pressed) / 1000000))
zx_log "Escape to exit: $took ms"
[ "$rc" = 0 ] || zx_fail "Escape: exit code $rc"
[ "$took" -le 1000 ] || zx_fail "Escape took $took ms to end the program"

# A tap of Escape in the lattice scene (15 s to 53 s of show time): the key is not lost.
zx_start "$exe"
zx_find_window Zarnex 60 >/dev/null
sleep 25
zx_running || zx_fail "the show ended before the tap"
pressed=$(date +%s%N)
xdotool keydown Escape keyup Escape
rc=$(zx_wait_exit 15)
zx_log "Escape tap to exit: $((($(date +%s%N) - pressed) / 1000000)) ms"
[ "$rc" = 0 ] || zx_fail "Escape tap: exit code $rc"

# A song resource that is not a module: the show runs silently and shows no message.
zx_record "$ZX_TMP/silent.raw"
zx_start "$no_song"
zx_find_window Zarnex 60 >/dev/null
sleep 6
if zx_probe errorbox >/dev/null; then zx_fail "a message box appeared for a song that is not a module"; fi
zx_running || zx_fail "the silent show ended early"
zx_key Escape
rc=$(zx_wait_exit 30)
[ "$rc" = 0 ] || zx_fail "silent show: exit code $rc"
zx_stop_record
[ -s "$ZX_TMP/silent.raw" ] || zx_fail "nothing recorded from the silent show"
cmp -s -n "$(stat -c %s "$ZX_TMP/silent.raw")" "$ZX_TMP/silent.raw" /dev/zero || zx_fail "the show without a song made a sound"
echo PASS
