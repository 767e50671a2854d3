# Harness for running the Windows show in end-to-end tests; source it from a test script.
#
# Everything it starts (Xvfb, PulseAudio, parec, Wine and its helpers) runs in a private temp dir
# with a private WINEPREFIX and HOME, and is ended by zx_cleanup on exit, whatever happens.
#
#   zx_xvfb [WxH]           private X server (default 1024x768); exports DISPLAY
#   zx_stop_xvfb            ends it (start another with zx_xvfb)
#   zx_pulse                private PulseAudio with a null sink "cap"; exports PULSE_SERVER
#   zx_record FILE          records cap.monitor as raw s16le 44.1 kHz stereo into FILE
#   zx_prefix ARCH [nosound] private Wine prefix, booted; ARCH is win64 or win32 (qemu-i386); the
#                           tree's window_probe must be built
#   zx_exe ARCH [NAME]      path of a built Windows program (zarnex, window_probe, zarnex_no_song,
#                           font_widths); skips the test when it is not built (trees.sh)
#   zx_start EXE            starts the show in the background
#   zx_wait_exit SECONDS    waits for it, prints its exit code (fails on timeout)
#   zx_stop_wine            kills every Wine process of the prefix
#   zx_find_window NAME S   waits for a visible X window titled NAME, prints its id
#   zx_probe ARGS           runs window_probe (window | errorbox) in the prefix
#   zx_shot FILE            screenshot of the whole screen as PNG
#   zx_key KEY              key held for 0.4 s through XTEST (to the focused window)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/trees.sh"

ZX_WINE64=/usr/lib/wine/wine64
ZX_WINE32=/usr/lib/wine/wine
ZX_WINESERVER=/usr/lib/wine/wineserver
ZX_TMP=$(mktemp -d /tmp/zarnex-e2e.XXXXXX)
ZX_PIDS=()
ZX_PREFIXES=()
ZX_ARCH=
ZX_APP_PID=

zx_log() { echo "[$(date +%T)] $*" >&2; }
zx_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

zx_cleanup() {
  local rc=$?
  set +e
  local prefix pid
  for prefix in "${ZX_PREFIXES[@]}"; do
    WINEPREFIX=$prefix timeout 20 "$ZX_WINESERVER" -k >/dev/null 2>&1
  done
  # Reverse order: the recorder before the sound server, the X server last.
  for ((i = ${#ZX_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${ZX_PIDS[i]}
    kill "$pid" 2>/dev/null && { timeout 5 tail --pid="$pid" -f /dev/null || kill -9 "$pid"; } 2>/dev/null
  done
  for prefix in "${ZX_PREFIXES[@]}"; do
    WINEPREFIX=$prefix timeout 10 "$ZX_WINESERVER" -w >/dev/null 2>&1
  done
  if [ -n "${ZX_KEEP:-}" ]; then
    echo "kept $ZX_TMP" >&2
  else
    rm -rf "$ZX_TMP"
  fi
  exit $rc
}
trap zx_cleanup EXIT
trap 'exit 130' INT TERM HUP

# Polls a command until it succeeds; fails after SECONDS.
zx_until() { # seconds, what, command...
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || zx_fail "timed out after ${seconds}s waiting for $what"
    sleep 0.25
  done
}

zx_xvfb() { # [WxH]
  local size=${1:-1024x768} n
  for ((n = 40 + RANDOM % 200; ; n++)); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break
  done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >"$ZX_TMP/xvfb.log" 2>&1 &
  ZX_XVFB_PID=$!
  ZX_PIDS+=($!)
  export DISPLAY=":$n"
  zx_until 20 "Xvfb on $DISPLAY" xdpyinfo
}

zx_stop_xvfb() {
  kill "$ZX_XVFB_PID" 2>/dev/null || true
  wait "$ZX_XVFB_PID" 2>/dev/null || true
}

zx_pulse() {
  local dir=$ZX_TMP/pulse
  mkdir -p "$dir/runtime" "$dir/state"
  export PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state PULSE_SERVER=unix:$dir/native
  export PULSE_COOKIE=$dir/cookie
  # Larger client buffers: a busy machine must not starve Wine's stream or overrun the recorder.
  export PULSE_LATENCY_MSEC=250
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
    -L 'module-null-sink sink_name=cap rate=44100 format=s16le channels=2' \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
    -L 'module-always-sink' >"$dir/log" 2>&1 &
  ZX_PIDS+=($!)
  zx_until 20 "PulseAudio" pactl info
  pactl set-default-sink cap
}

zx_record() { # file
  parec -d cap.monitor --raw --format=s16le --rate=44100 --channels=2 >"$1" &
  ZX_PIDS+=($!)
  ZX_RECORDER=$!
}

zx_stop_record() {
  kill "$ZX_RECORDER" 2>/dev/null || true
  wait "$ZX_RECORDER" 2>/dev/null || true
}

zx_exe() { # arch, [name]
  local arch=$1 name=${2:-zarnex} dir
  case $arch in
    win64) dir=${ZARNEX_WIN64_DIR:-$ZARNEX_BUILD_ROOT/win64} ;;
    win32) dir=${ZARNEX_WIN32_DIR:-$ZARNEX_BUILD_ROOT/win32} ;;
    *) zx_fail "unknown architecture $arch" ;;
  esac
  zx_need "$dir/$name.exe" "$arch"
  echo "$dir/$name.exe"
}

# The command that runs a Wine program for the prefix's architecture (set by zx_prefix). 32-bit
# x86 code cannot run on this machine natively: for win32 the command runs inside its own user
# and mount namespace, where a private binfmt_misc hands every i386 ELF to qemu-i386 (nothing is
# registered system-wide).
ZX_WINE_CMD=()
zx_wine() { "${ZX_WINE_CMD[@]}" "$@"; }
zx_wine_command() { # arch
  if [ "$1" = win64 ]; then
    ZX_WINE_CMD=(env "WINELOADER=$ZX_WINE64" "$ZX_WINE64")
  else
    # shellcheck disable=SC2016
    ZX_WINE_CMD=(unshare --user --map-root-user --mount --fork sh -c '
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || exit 125
      printf "%s" ":qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F" \
        >/proc/sys/fs/binfmt_misc/register || exit 125
      exec "$0" "$@"' "$ZX_WINE32")
  fi
}

zx_prefix() { # arch, [nosound]
  ZX_ARCH=$1
  # Looked up here, before the boot: inside zx_probe a missing probe would only show as a timeout.
  ZX_PROBE=$(zx_exe "$1" window_probe)
  export WINEPREFIX=$ZX_TMP/prefix-$1 HOME=$ZX_TMP/home WINEDEBUG=-all WINEARCH=$1
  export XDG_RUNTIME_DIR=$ZX_TMP/runtime XDG_CONFIG_HOME=$ZX_TMP/home/.config XDG_CACHE_HOME=$ZX_TMP/home/.cache
  export WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree,mshtml='
  [ "${2:-}" = nosound ] && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv=d"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  ZX_PREFIXES+=("$WINEPREFIX")
  # A fresh prefix boots once (about 10 s natively, 20-40 s under emulation).
  zx_log "booting $1 prefix"
  zx_wine_command "$1"
  timeout 300 "${ZX_WINE_CMD[@]}" wineboot -i >"$ZX_TMP/boot-$1.log" 2>&1 || zx_fail "wineboot failed: $(tail -5 "$ZX_TMP/boot-$1.log")"
  timeout 120 "$ZX_WINESERVER" -w || zx_fail "wineserver did not settle after boot"
  # There is no window manager on the private X server: unmanaged windows keep Wine from waiting
  # two seconds, when a window goes, for a manager to acknowledge it.
  timeout 120 "${ZX_WINE_CMD[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    zx_fail "could not set the X11 driver to unmanaged windows"
  timeout 120 "$ZX_WINESERVER" -w || zx_fail "wineserver did not settle after the registry change"
}

zx_start() { # exe
  local exe=$1
  rm -f "$ZX_TMP/app.rc"
  (
    cd "$(dirname "$exe")"
    set +e
    zx_wine "$exe" >"$ZX_TMP/app.log" 2>&1
    echo $? >"$ZX_TMP/app.rc"
  ) >/dev/null 2>&1 &
  ZX_APP_PID=$!
  ZX_PIDS+=($!)
}

# Ends every Wine process of the prefix (the show included) and waits for the server to go.
zx_stop_wine() {
  timeout 20 "$ZX_WINESERVER" -k >/dev/null 2>&1 || true
  timeout 20 "$ZX_WINESERVER" -w >/dev/null 2>&1 || true
}

zx_running() { [ ! -e "$ZX_TMP/app.rc" ]; }

zx_wait_exit() { # seconds
  zx_until "$1" "the show to exit" test -s "$ZX_TMP/app.rc"
  cat "$ZX_TMP/app.rc"
}

zx_find_window() { # title, seconds
  local title=$1 seconds=$2 id end=$((SECONDS + $2))
  while :; do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    zx_running || zx_fail "the show exited before a window \"$title\" appeared (rc $(cat "$ZX_TMP/app.rc"))"
    [ $SECONDS -lt $end ] || zx_fail "no window \"$title\" after ${seconds}s"
    sleep 0.25
  done
  echo "$id"
}

zx_probe() { # args...
  zx_wine "$ZX_PROBE" "$@" 2>/dev/null | tr -d '\r'
}

zx_shot() { # file
  xwd -root -silent | convert xwd:- "png:$1"
}

# Pressed and held for a moment, as a user would.
zx_key() { # key
  xdotool keydown "$1"
  sleep 0.4
  xdotool keyup "$1"
}

# Field value from a probe line such as "x=0 y=0 width=1024".
zx_field() { # line, name
  sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" <<<"$1"
}
