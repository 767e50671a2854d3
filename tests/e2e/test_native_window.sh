#!/usr/bin/env bash
# The native show: no display is a start-up error; under Xvfb it is full screen on a 1024 x 768
# screen and over the whole desktop, letterboxed, on a larger one, Escape and closing the window
# end it with exit code 0, and a missing sound device ends start-up with the error text.
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_SHOW"

# Starts the show with the given audio driver; sets SHOW_PID.
start_show() {  # audio driver
  SDL_AUDIODRIVER=$1 "$ZX_SHOW" >"$ZX_TMP/show.out" 2>&1 &
  SHOW_PID=$!
  ZX_PIDS+=("$SHOW_PID")
}

show_state() {
  if zx_wait_pid "$SHOW_PID" 0; then echo "ended with exit code $ZX_EXIT"; else echo "still running"; fi
  xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' ';'
  tail -n 5 "$ZX_TMP/show.out"
}

expect_exit_zero() {  # what
  [ "$ZX_EXIT" -eq 0 ] || zx_fail "$1: exit code $ZX_EXIT"
}

geometry() {  # window id -> "x y width height"
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# No display at all: the window cannot be made, the text goes to stderr, exit code 0.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$ZX_SHOW" >"$ZX_TMP/show.out" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || zx_fail "no display: exit code $rc"
grep -q "Create window failed" "$ZX_TMP/show.out" || zx_fail "no display: $(cat "$ZX_TMP/show.out")"

zx_xvfb 1024x768
start_show dummy
win=$(zx_wait_window Zarnex 60) || zx_fail "no window titled Zarnex: $(show_state)"
[ "$(geometry "$win")" = "0 0 1024 768" ] || zx_fail "full screen: window at $(geometry "$win")"
zx_key_until_exit "$SHOW_PID" "$win" Escape 60 || zx_fail "Escape did not end the show"
expect_exit_zero "Escape"

zx_xvfb 1024x768
start_show dummy
win=$(zx_wait_window Zarnex 60) || zx_fail "no window titled Zarnex (second run): $(show_state)"
python3 "$ZX_E2E/lib/x11_close.py" "$win"
zx_wait_pid "$SHOW_PID" 60 || zx_fail "closing the window did not end the show"
expect_exit_zero "closing the window"

# No sound device: the text goes to stderr and to an error box when the desktop can show one
# (SDL needs zenity for it here); dismissing the box ends the program with exit code 0.
start_show no-such-driver
for ((i = 0; i < 600; i++)); do
  zx_wait_pid "$SHOW_PID" 0 && break
  sleep 0.1
  box=$(xdotool search --onlyvisible --name '^ERROR$' 2>/dev/null | head -n1 || true)
  [ -n "$box" ] && xdotool key --window "$box" Return 2>/dev/null || true
done
kill -0 "$SHOW_PID" 2>/dev/null && zx_fail "no sound device: the program did not end"
grep -q "Failed to init sound system" "$ZX_TMP/show.out" || zx_fail "error text: $(cat "$ZX_TMP/show.out")"
expect_exit_zero "no sound device"

# A larger screen of another shape: full screen over the whole desktop at its own resolution, no
# mode change, the 4:3 picture in the middle with black bars beside it.
zx_xvfb 1280x720
start_show dummy
win=$(zx_wait_window Zarnex 60) || zx_fail "no window on the larger screen"
[ "$(geometry "$win")" = "0 0 1280 720" ] || zx_fail "full screen: window at $(geometry "$win")"
box=$(zx_lit_box root 20) || zx_fail "nothing drawn on the larger screen"
read -r _ _ x0 x1 <<<"$box"
[ "$x0" -ge 160 ] && [ "$x1" -lt 1120 ] || zx_fail "lit outside the 960 x 720 picture: $box"
xdpyinfo | grep "dimensions: *1280x720 pixels" >/dev/null || zx_fail "the screen changed its mode"
zx_key_until_exit "$SHOW_PID" "$win" Escape 60 || zx_fail "Escape did not end the full-screen show"
expect_exit_zero "Escape (desktop full screen)"

# --mode-change asks for the show's 1024 x 768 mode; a screen without it gets the desktop's.
zx_xvfb 1280x720
SDL_AUDIODRIVER=dummy "$ZX_SHOW" --mode-change >"$ZX_TMP/show.out" 2>&1 &
SHOW_PID=$!
ZX_PIDS+=("$SHOW_PID")
win=$(zx_wait_window Zarnex 60) || zx_fail "no window with --mode-change"
[ "$(geometry "$win")" = "0 0 1280 720" ] || zx_fail "--mode-change: window at $(geometry "$win")"
zx_key_until_exit "$SHOW_PID" "$win" Escape 60 || zx_fail "Escape did not end the --mode-change show"
expect_exit_zero "Escape (--mode-change)"
echo "PASS"
