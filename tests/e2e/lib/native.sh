# Harness for the native show, capture, tool and page tests; source it (it sets -euo pipefail).
# Its names follow the Wine harness (wine.sh): everything it starts runs in a private temp dir,
# ZX_TMP, with a private HOME, and is ended by zx_cleanup on exit.
#
#   ZX_SHOW, ZX_CAPTURE     the release tree's show and capture tool; ZX_E2E this folder
#   zx_fail TEXT            reports FAIL: TEXT and ends the test
#   zx_need PATH [TREE]     skips the test unless a build tree holds PATH (trees.sh)
#   zx_skip REASON          skips the test (a failure under CI=true)
#   zx_xvfb WxH             a fresh private X server (ending the last one); exports DISPLAY
#   zx_wait_window NAME S   waits for a mapped window titled NAME, prints its id
#   zx_wait_pid PID S       waits for a started process to end; its exit code lands in ZX_EXIT
#   zx_key_until_exit PID WINDOW KEY S   sends KEY once a second until the process ends
#   zx_lit_box WINDOW S     waits for lit pixels in a window (or root); prints their box
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/trees.sh"
ZX_SHOW=$ZARNEX_BUILD_ROOT/release/zarnex
ZX_CAPTURE=$ZARNEX_BUILD_ROOT/release/tools/capture/zarnex-capture
ZX_E2E=$ZARNEX_SOURCE/tests/e2e

ZX_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarnex-native.XXXXXX")
export HOME=$ZX_TMP/home XDG_CACHE_HOME=$ZX_TMP/cache LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$HOME" "$XDG_CACHE_HOME"
ZX_PIDS=()

zx_cleanup() {
  local pid
  for pid in "${ZX_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${ZX_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$ZX_TMP"
}
trap zx_cleanup EXIT

zx_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a private Xvfb with the given screen size and exports DISPLAY; one started before by
# this function is ended first, so every run of the show gets a server no other client has used.
ZX_XVFB_PID=
zx_xvfb() {  # WIDTHxHEIGHT
  if [ -n "$ZX_XVFB_PID" ]; then
    kill "$ZX_XVFB_PID" 2>/dev/null || true
    wait "$ZX_XVFB_PID" 2>/dev/null || true
  fi
  local fifo=$ZX_TMP/displayfd.$RANDOM
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" >"$ZX_TMP/xvfb.log" 2>&1 &
  ZX_XVFB_PID=$!
  ZX_PIDS+=($!)
  local number
  read -r -t 20 number <"$fifo" || zx_fail "Xvfb did not start"
  export DISPLAY=:$number
}

# Waits until a window with this exact name is mapped; prints its id.
zx_wait_window() {  # name, seconds
  local i id
  for ((i = 0; i < $2 * 10; i++)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits for a started process to end within whole seconds (0: just look); its exit code lands
# in ZX_EXIT.
zx_wait_pid() {  # pid, seconds
  local i
  for ((i = 0; i <= $2 * 10; i++)); do
    if ! kill -0 "$1" 2>/dev/null; then
      ZX_EXIT=0
      wait "$1" || ZX_EXIT=$?
      return 0
    fi
    [ "$i" -lt $(($2 * 10)) ] && sleep 0.1
  done
  return 1
}

# Sends a key to a window once a second until the process ends; sets ZX_EXIT. A key sent
# before the window takes input is lost, so one is not enough.
zx_key_until_exit() {  # pid, window id, key, seconds
  local i
  for ((i = 0; i < $4; i++)); do
    xdotool key --window "$2" "$3" 2>/dev/null || true
    zx_wait_pid "$1" 1 && return 0
  done
  return 1
}

# Waits up to S seconds for pixels brighter than a tenth in a screenshot of the window (root: the
# whole screen); prints their bounding box as "top bottom left right", in the window's pixels.
zx_lit_box() {  # window id or root, seconds
  local i box width
  for ((i = 0; i < $2 * 2; i++)); do
    if import -window "$1" "$ZX_TMP/lit.png" 2>/dev/null; then
      # WxH+X+Y of what differs from the black corner; a shot with nothing lit trims to nothing.
      box=$(convert "$ZX_TMP/lit.png" -threshold 10% -format "%@" info: 2>/dev/null || true)
      width=$(identify -format %w "$ZX_TMP/lit.png")
      if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 1 ] &&
        [ "${BASH_REMATCH[1]}" -lt "$width" ]; then
        echo "${BASH_REMATCH[4]} $((BASH_REMATCH[4] + BASH_REMATCH[2] - 1)) ${BASH_REMATCH[3]} $((BASH_REMATCH[3] + BASH_REMATCH[1] - 1))"
        return 0
      fi
    fi
    sleep 0.5
  done
  return 1
}
