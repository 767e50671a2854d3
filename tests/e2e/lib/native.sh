# Shared set-up for the native show and capture tests: programs, a private Xvfb, process
# clean-up on exit. Source it; it sets -euo pipefail.
set -euo pipefail

ZARNEX_BUILD_ROOT=${ZARNEX_BUILD_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../build" && pwd)}
ZARNEX_SOURCE=${ZARNEX_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
SHOW=$ZARNEX_BUILD_ROOT/release/zarnex
CAPTURE=$ZARNEX_BUILD_ROOT/release/tools/capture/zarnex-capture
E2E_DIR=$ZARNEX_SOURCE/tests/e2e

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zarnex-native.XXXXXX")
export HOME=$WORK/home XDG_CACHE_HOME=$WORK/cache LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$HOME" "$XDG_CACHE_HOME"
STARTED_PIDS=()

cleanup() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${STARTED_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need_program() {  # path
  [ -x "$1" ] || fail "missing program $1 (build the release tree first)"
}

# Starts a private Xvfb with the given screen size and exports DISPLAY; one started before by
# this function is ended first, so every run of the show gets a server no other client has used.
XVFB_PID=
start_xvfb() {  # WIDTHxHEIGHT
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  local fifo=$WORK/displayfd.$RANDOM
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  STARTED_PIDS+=($!)
  local number
  read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=:$number
}

# Waits until a window with this exact name is mapped; prints its id.
wait_window() {  # name, seconds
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
# in EXIT_CODE.
wait_exit() {  # pid, seconds
  local i
  for ((i = 0; i <= $2 * 10; i++)); do
    if ! kill -0 "$1" 2>/dev/null; then
      EXIT_CODE=0
      wait "$1" || EXIT_CODE=$?
      return 0
    fi
    [ "$i" -lt $(($2 * 10)) ] && sleep 0.1
  done
  return 1
}

# Sends a key to a window once a second until the process ends; sets EXIT_CODE. A key sent
# before the window takes input is lost, so one is not enough.
key_until_exit() {  # pid, window id, key, seconds
  local i
  for ((i = 0; i < $4; i++)); do
    xdotool key --window "$2" "$3" 2>/dev/null || true
    wait_exit "$1" 1 && return 0
  done
  return 1
}
