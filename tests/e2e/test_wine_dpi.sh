#!/usr/bin/env bash
# The show on a scaled desktop: a Wine prefix at 144 DPI (150 %). The program declares per-monitor
# DPI awareness in its manifest, so its window is neither stretched nor cropped: full screen it
# covers exactly 1024 x 768 device pixels, and the windowed fallback keeps its 1024 x 768 outer
# size. A probe inside Wine reads the awareness the show's window was created with. Wine 8 gives
# a program without a manifest the same awareness, so the shipped program's manifest itself is
# checked in the file too.
source "$(dirname "$0")/lib/wine.sh"

exe=$(zx_exe "${ZARNEX_DPI_ARCH:-win64}")
shipped=$(zx_exe win32)
for declared in 'level="asInvoker"' '>true/pm</dpiAware>' '>PerMonitorV2,PerMonitor</dpiAwareness>' \
  '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' \
  '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  grep -qaF "$declared" "$shipped" || zx_fail "the shipped program's manifest lacks $declared"
done
# Version strings are UTF-16.
for text in ProductName Zarnex FileDescription; do
  grep -qaP "$(sed 's/./&\\x00/g' <<<"$text")" "$shipped" || zx_fail "no version string $text"
done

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
