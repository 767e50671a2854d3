#!/usr/bin/env bash
# A quick tap of Escape ends the native show: the press and its release are sent back to back
# while the lattice scene renders its slow frames, so both arrive in one drain of the queue.
source "$(dirname "$0")/lib/native.sh"
need_program "$SHOW"

start_xvfb 1024x768
SDL_AUDIODRIVER=dummy "$SHOW" >"$WORK/show.out" 2>&1 &
pid=$!
STARTED_PIDS+=("$pid")
win=$(wait_window Zarnex 60) || fail "no window titled Zarnex: $(cat "$WORK/show.out")"
# The lattice scene runs from 15 s to 53 s of show time, which starts after the loading bar.
sleep 25
kill -0 "$pid" 2>/dev/null || fail "the show ended before the tap: $(cat "$WORK/show.out")"
xdotool keydown --window "$win" Escape keyup --window "$win" Escape
wait_exit "$pid" 10 || fail "a tap of Escape did not end the show"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
echo "PASS"
