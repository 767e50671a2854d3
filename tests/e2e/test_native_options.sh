#!/usr/bin/env bash
# The native show's options: --help and unknown options answer before any window opens;
# --window plays in a 1024 x 768 window that can be resized, the picture following it; F11 and
# Alt+Enter switch between full screen over the whole desktop and a window.
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_SHOW"

rc=0
env -u DISPLAY "$ZX_SHOW" --help >"$ZX_TMP/help.out" 2>&1 || rc=$?
[ "$rc" -eq 0 ] && grep -q "^usage: zarnex \[--window\] \[--mode-change\] \[--help\]" "$ZX_TMP/help.out" || zx_fail "--help: exit code $rc: $(cat "$ZX_TMP/help.out")"
for args in "--bogus" "--window --fast" "-w"; do
  rc=0
  # shellcheck disable=SC2086
  env -u DISPLAY "$ZX_SHOW" $args >"$ZX_TMP/bad.out" 2>"$ZX_TMP/bad.err" || rc=$?
  [ "$rc" -eq 2 ] && grep -q "^usage: zarnex" "$ZX_TMP/bad.err" && [ ! -s "$ZX_TMP/bad.out" ] ||
    zx_fail "$args: exit code $rc, stderr: $(cat "$ZX_TMP/bad.err")"
done

geometry() {  # window id -> "x y width height"
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# Waits up to five seconds for the window to stand at this place and size.
expect_geometry() {  # window id, "x y width height", what
  local i
  for ((i = 0; i < 50; i++)); do
    [ "$(geometry "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  zx_fail "$3: window at $(geometry "$1"), not $2"
}
full="0 0 1280 1024"
windowed="128 128 1024 768"

run() {  # show arguments...: starts the show on a fresh 1280 x 1024 screen; sets PID and WIN
  zx_xvfb 1280x1024
  SDL_AUDIODRIVER=dummy "$ZX_SHOW" "$@" >"$ZX_TMP/show.out" 2>&1 &
  PID=$!
  ZX_PIDS+=("$PID")
  WIN=$(zx_wait_window Zarnex 60) || zx_fail "no window for '$*': $(cat "$ZX_TMP/show.out")"
}

run
expect_geometry "$WIN" "$full" "no options: full screen"
zx_key_until_exit "$PID" "$WIN" Escape 60 || zx_fail "Escape did not end the show"
[ "$ZX_EXIT" -eq 0 ] || zx_fail "exit code $ZX_EXIT"

run --window
expect_geometry "$WIN" "$windowed" "--window"
# Resized tall and narrow: the picture, 400 x 300, stands in the middle of the window's height.
xdotool windowsize "$WIN" 400 1000
expect_geometry "$WIN" "128 128 400 1000" "resizing the window"
sleep 1
box=$(zx_lit_box "$WIN" 20) || zx_fail "nothing drawn in the resized window"
read -r y0 y1 _ _ <<<"$box"
[ "$y0" -ge 350 ] && [ "$y1" -lt 650 ] || zx_fail "lit outside the 400 x 300 picture: $box"
xdotool windowsize "$WIN" 1024 768
for key in F11 alt+Return; do
  xdotool key --window "$WIN" "$key"
  expect_geometry "$WIN" "$full" "$key from a window"
  xdotool key --window "$WIN" "$key"
  expect_geometry "$WIN" "$windowed" "$key from full screen"
done
zx_key_until_exit "$PID" "$WIN" Escape 60 || zx_fail "Escape did not end the windowed show"
[ "$ZX_EXIT" -eq 0 ] || zx_fail "exit code $ZX_EXIT (windowed)"
echo "PASS"
