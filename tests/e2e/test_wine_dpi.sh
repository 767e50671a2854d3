#!/usr/bin/env bash
# The show on a scaled desktop: a Wine prefix at 144 DPI (150 %). The program declares per-monitor
# DPI awareness in its manifest, so its window is neither stretched nor cropped: full screen it
# covers exactly 1024 x 768 device pixels, and the windowed fallback keeps its 1024 x 768 outer
# size. A probe inside Wine reads the awareness the show's window was created with.
source "$(dirname "$0")/lib/wine.sh"

exe=$(zx_exe "${ZARNEX_DPI_ARCH:-win64}")

expect_field() { # report, name, value
  local got
  got=$(zx_field "$1" "$2")
  [ "$got" = "$3" ] || zx_fail "$2 is '$got', expected '$3' (probe: $1)"
}

# Device pixels as the X server sees the show's window: "x y width height".
x_geometry() { # window id
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Starts the show, checks what the probe and the X server see, ends it with Escape.
check_show() { # expected probe fields, expected X geometry
  zx_start "$exe"
  local id
  id=$(zx_find_window Zarnex 60)
  zx_until 20 "the GLWindow class" zx_probe window
  local report dpi geometry
  report=$(zx_probe window)
  dpi=$(zx_probe dpi)
  geometry=$(x_geometry "$id")
  zx_log "window: $report"
  zx_log "dpi: $dpi; X geometry: $geometry"
  expect_field "$dpi" awareness per-monitor
  expect_field "$dpi" system_dpi 144
  for f in $1; do expect_field "$report" "${f%=*}" "${f#*=}"; done
  [ "$geometry" = "$2" ] || zx_fail "the X window is '$geometry', expected '$2'"
  zx_key Escape
  local rc
  rc=$(zx_wait_exit 60)
  [ "$rc" = 0 ] || zx_fail "Escape: exit code $rc"
}

zx_xvfb 1024x768
zx_pulse
zx_prefix "${ZARNEX_DPI_ARCH:-win64}"
timeout 120 "${ZX_WINE_CMD[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f \
  >/dev/null 2>&1 || zx_fail "could not set the prefix to 144 DPI"
zx_stop_wine

check_show "style=0x96000000 x=0 y=0 width=1024 height=768" "0 0 1024 768"

# A 1280 x 1024 screen refuses the mode: the centred window keeps its outer size.
zx_stop_wine
zx_stop_xvfb
zx_xvfb 1280x1024
check_show "style=0x16cf0000 x=128 y=128 width=1024 height=768" "128 128 1024 768"
echo PASS
