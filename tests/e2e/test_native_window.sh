#!/usr/bin/env bash
# The native show under Xvfb: full screen on a 1024 x 768 screen, a centred window on a larger
# one, Escape and closing the window end it with exit code 0, and a missing sound device ends
# start-up with the error box.
source "$(dirname "$0")/lib/native.sh"
need_program "$SHOW"

# Starts the show with the given audio driver; sets SHOW_PID.
start_show() {  # audio driver
  SDL_AUDIODRIVER=$1 "$SHOW" >"$WORK/show.out" 2>&1 &
  SHOW_PID=$!
  STARTED_PIDS+=("$SHOW_PID")
}

expect_exit_zero() {  # what
  [ "$EXIT_CODE" -eq 0 ] || fail "$1: exit code $EXIT_CODE"
}

geometry() {  # window id -> "x y width height"
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

start_xvfb 1024x768
start_show dummy
win=$(wait_window Zarnex 60) || fail "no window titled Zarnex"
[ "$(geometry "$win")" = "0 0 1024 768" ] || fail "full screen: window at $(geometry "$win")"
key_until_exit "$SHOW_PID" "$win" Escape 60 || fail "Escape did not end the show"
expect_exit_zero "Escape"

start_show dummy
win=$(wait_window Zarnex 60) || fail "no window titled Zarnex (second run)"
python3 "$E2E_DIR/lib/x11_close.py" "$win"
wait_exit "$SHOW_PID" 60 || fail "closing the window did not end the show"
expect_exit_zero "closing the window"

start_show no-such-driver
box=$(wait_window ERROR 60) || fail "no error box without a sound device"
grep -q "Failed to init sound system" "$WORK/show.out" || fail "error text: $(cat "$WORK/show.out")"
key_until_exit "$SHOW_PID" "$box" Return 60 || fail "the error box did not close"
expect_exit_zero "error box"

# A screen without a 1024 x 768 mode: a centred window instead of a mode change.
kill "${STARTED_PIDS[0]}"
start_xvfb 1280x1024
start_show dummy
win=$(wait_window Zarnex 60) || fail "no window on the larger screen"
[ "$(geometry "$win")" = "128 128 1024 768" ] || fail "windowed: window at $(geometry "$win")"
key_until_exit "$SHOW_PID" "$win" Escape 60 || fail "Escape did not end the windowed show"
expect_exit_zero "Escape (windowed)"
echo "PASS"
