#!/usr/bin/env bash
# What the native show hands its SDL audio device (the disk driver records the callback's
# bytes) equals the engine's offline render of the song, frame for frame, over the first 60 s,
# while two CPU-bound processes run beside it.
source "$(dirname "$0")/lib/native.sh"
need_program "$SHOW"
need_program "$CAPTURE"

seconds=60
"$CAPTURE" --out "$WORK/ref" --no-video --fps 1 --end $((seconds + 1)) >/dev/null 2>&1 || fail "offline render failed"

start_xvfb 1024x768
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  STARTED_PIDS+=($!)
done
played=$WORK/played.raw
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$played "$SHOW" >"$WORK/show.out" 2>&1 &
pid=$!
STARTED_PIDS+=("$pid")
win=$(wait_window Zarnex 60) || fail "no window"
# Enough for the silence before the music starts plus the compared span (paced in real time).
want=$(((seconds + 8) * 44100 * 4))
for ((i = 0; i < 2000; i++)); do
  [ "$(stat -c %s "$played" 2>/dev/null || echo 0)" -ge "$want" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the show ended early: $(cat "$WORK/show.out")"
  sleep 0.1
done
key_until_exit "$pid" "$win" Escape 60 || fail "Escape did not end the show"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
python3 "$E2E_DIR/lib/pcm_compare.py" "$played" "$WORK/ref/zarnex.wav" "$seconds" || fail "the played audio differs"
echo "PASS"
