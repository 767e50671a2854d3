#!/usr/bin/env bash
# A quick tap of Escape ends the native show: the press and its release are sent back to back
# while the lattice scene renders its slow frames, so both arrive in one drain of the queue.
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_SHOW"

zx_xvfb 1024x768
SDL_AUDIODRIVER=dummy "$ZX_SHOW" >"$ZX_TMP/show.out" 2>&1 &
pid=$!
ZX_PIDS+=("$pid")
win=$(zx_wait_window Zarnex 60) || zx_fail "no window titled Zarnex: $(cat "$ZX_TMP/show.out")"
# The lattice scene runs from 15 s to 53 s of show time, which starts after the loading bar.
sleep 25
kill -0 "$pid" 2>/dev/null || zx_fail "the show ended before the tap: $(cat "$ZX_TMP/show.out")"
xdotool keydown --window "$win" Escape keyup --window "$win" Escape
zx_wait_pid "$pid" 10 || zx_fail "a tap of Escape did not end the show"
[ "$ZX_EXIT" -eq 0 ] || zx_fail "exit code $ZX_EXIT"
echo "PASS"
