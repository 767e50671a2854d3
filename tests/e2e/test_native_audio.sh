#!/usr/bin/env bash
# What the native show hands its SDL audio device (the disk driver records the callback's
# bytes) equals the engine's offline render of the song, frame for frame, over the first 60 s,
# while two CPU-bound processes run beside it.
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_SHOW"
zx_need "$ZX_CAPTURE"

seconds=60
"$ZX_CAPTURE" --out "$ZX_TMP/ref" --no-video --fps 1 --end $((seconds + 1)) >/dev/null 2>&1 || zx_fail "offline render failed"

zx_xvfb 1024x768
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  ZX_PIDS+=($!)
done
played=$ZX_TMP/played.raw
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$played "$ZX_SHOW" >"$ZX_TMP/show.out" 2>&1 &
pid=$!
ZX_PIDS+=("$pid")
win=$(zx_wait_window Zarnex 60) ||
  zx_fail "no window (the show $(kill -0 "$pid" 2>/dev/null && echo 'still runs' || echo 'has ended')): $(cat "$ZX_TMP/show.out")"
# Enough for the silence before the music starts plus the compared span (paced in real time).
want=$(((seconds + 8) * 44100 * 4))
for ((i = 0; i < 2000; i++)); do
  [ "$(stat -c %s "$played" 2>/dev/null || echo 0)" -ge "$want" ] && break
  kill -0 "$pid" 2>/dev/null || zx_fail "the show ended early: $(cat "$ZX_TMP/show.out")"
  sleep 0.1
done
zx_key_until_exit "$pid" "$win" Escape 60 || zx_fail "Escape did not end the show"
[ "$ZX_EXIT" -eq 0 ] || zx_fail "exit code $ZX_EXIT"
python3 "$ZX_E2E/lib/pcm_compare.py" "$played" "$ZX_TMP/ref/zarnex.wav" "$seconds" || zx_fail "the played audio differs"
echo "PASS"
