#!/usr/bin/env bash
# The 64-bit Windows show under Wine: the full-screen window, Escape, closing the window, and the
# centred window when the display refuses 1024 x 768. One prefix for all runs.
source "$(dirname "$0")/lib/wine.sh"

exe=$(zx_exe win64)

# Starts the show and waits for its window; report = the probe's description of it.
show_window() {
  zx_start "$exe"
  zx_find_window Zarnex 60 >/dev/null
  zx_until 20 "the GLWindow class" zx_probe window
  report=$(zx_probe window)
}

expect_field() { # report, name, value
  local got
  got=$(zx_field "$1" "$2")
  [ "$got" = "$3" ] || zx_fail "$2 is '$got', expected '$3' (probe: $1)"
}

zx_xvfb 1024x768
zx_pulse
zx_prefix win64

# Full screen: the display mode change succeeds on a 1024 x 768 screen.
show_window
zx_log "full screen: $report"
expect_field "$report" class GLWindow
expect_field "$report" title Zarnex
expect_field "$report" style 0x96000000 # WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
for f in x=0 y=0 width=1024 height=768; do expect_field "$report" "${f%=*}" "${f#*=}"; done
zx_key Escape
rc=$(zx_wait_exit 60)
[ "$rc" = 0 ] || zx_fail "Escape: exit code $rc"

# Closing the window (Alt+F4 becomes WM_CLOSE) ends the show as well.
show_window
zx_key alt+F4
rc=$(zx_wait_exit 60)
[ "$rc" = 0 ] || zx_fail "close: exit code $rc"

# A 1280 x 1024 screen refuses the mode: a centred overlapped window of 1024 x 768 outer size.
zx_stop_wine
zx_stop_xvfb
zx_xvfb 1280x1024
show_window
zx_log "windowed: $report"
expect_field "$report" style 0x16cf0000 # WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
for f in x=128 y=128 width=1024 height=768 screen=1280x1024; do expect_field "$report" "${f%=*}" "${f#*=}"; done
zx_key Escape
rc=$(zx_wait_exit 60)
[ "$rc" = 0 ] || zx_fail "windowed Escape: exit code $rc"
echo PASS
