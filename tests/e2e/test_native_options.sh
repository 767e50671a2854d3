#!/usr/bin/env bash
# The native show's options: --help and unknown options answer before any window opens;
# --window plays in a window on a screen that has the show's mode; F11 and Alt+Enter switch
# between full screen and a window. Without a window manager the switch shows in the size hints
# the window carries: a window is fixed at 1024 x 768, a full-screen window is not.
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_SHOW"

rc=0
env -u DISPLAY "$ZX_SHOW" --help >"$ZX_TMP/help.out" 2>&1 || rc=$?
[ "$rc" -eq 0 ] && grep -q "^usage: zarnex \[--window\] \[--help\]" "$ZX_TMP/help.out" || zx_fail "--help: exit code $rc: $(cat "$ZX_TMP/help.out")"
for args in "--bogus" "--window --fast" "-w"; do
  rc=0
  # shellcheck disable=SC2086
  env -u DISPLAY "$ZX_SHOW" $args >"$ZX_TMP/bad.out" 2>"$ZX_TMP/bad.err" || rc=$?
  [ "$rc" -eq 2 ] && grep -q "^usage: zarnex" "$ZX_TMP/bad.err" && [ ! -s "$ZX_TMP/bad.out" ] ||
    zx_fail "$args: exit code $rc, stderr: $(cat "$ZX_TMP/bad.err")"
done

windowed() {  # window id: true when the window carries the fixed-size hints of a window
  xprop -id "$1" WM_NORMAL_HINTS | grep -q "program specified minimum size: 1024 by 768"
}
# Waits up to five seconds for the window to be windowed (1) or full screen (0).
expect_windowed() {  # window id, 1 or 0, what
  local i
  for ((i = 0; i < 50; i++)); do
    if windowed "$1"; then [ "$2" -eq 1 ] && return 0; else [ "$2" -eq 0 ] && return 0; fi
    sleep 0.1
  done
  zx_fail "$3: $(xprop -id "$1" WM_NORMAL_HINTS | tr '\n' ' ')"
}

run() {  # show arguments...: starts the show on a fresh 1024 x 768 screen; sets PID and WIN
  zx_xvfb 1024x768
  SDL_AUDIODRIVER=dummy "$ZX_SHOW" "$@" >"$ZX_TMP/show.out" 2>&1 &
  PID=$!
  ZX_PIDS+=("$PID")
  WIN=$(zx_wait_window Zarnex 60) || zx_fail "no window for '$*': $(cat "$ZX_TMP/show.out")"
}

run
expect_windowed "$WIN" 0 "no options: full screen"
zx_key_until_exit "$PID" "$WIN" Escape 60 || zx_fail "Escape did not end the show"
[ "$ZX_EXIT" -eq 0 ] || zx_fail "exit code $ZX_EXIT"

run --window
expect_windowed "$WIN" 1 "--window"
[ "$(xwininfo -id "$WIN" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h}')" = 1024x768 ] || zx_fail "--window: size"
xdotool key --window "$WIN" F11
expect_windowed "$WIN" 0 "F11 from a window"
xdotool key --window "$WIN" F11
expect_windowed "$WIN" 1 "F11 from full screen"
xdotool key --window "$WIN" alt+Return
expect_windowed "$WIN" 0 "Alt+Enter from a window"
xdotool key --window "$WIN" alt+Return
expect_windowed "$WIN" 1 "Alt+Enter from full screen"
zx_key_until_exit "$PID" "$WIN" Escape 60 || zx_fail "Escape did not end the windowed show"
[ "$ZX_EXIT" -eq 0 ] || zx_fail "exit code $ZX_EXIT (windowed)"
echo "PASS"
