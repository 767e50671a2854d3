#!/usr/bin/env bash
# zarnex-xm play: what it hands the sound device (SDL's disk driver records it) is the offline
# render, for one pass and when looping; it ends by itself after one pass; in a terminal (tmux)
# its live line follows the keys and the terminal is restored on every way out; bad input and
# no sound device fail with a message.
source "$(dirname "$0")/lib/native.sh"
XM=$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm
zx_need "$XM"
SONG=$ZARNEX_SOURCE/resources/song.xm
SHORT=$ZARNEX_SOURCE/tests/fuzz/corpus/effects_linear.xm  # one pass is 1.44 s
cd "$ZX_TMP"

# Plays through the disk driver with no terminal; the recording lands in $1.raw.
play_to_disk() {  # name, play arguments...
  local name=$1
  shift
  timeout 60 env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$ZX_TMP/$name.raw" "$XM" play "$@" </dev/null \
    >"$ZX_TMP/$name.out" 2>"$ZX_TMP/$name.err" || zx_fail "play $*: exit code $? $(cat "$ZX_TMP/$name.err")"
  ! grep -q "order" "$ZX_TMP/$name.out" || zx_fail "play $*: a live line without a terminal"
}

play_to_disk song "$SONG" --seconds 3
"$XM" render "$SONG" song.wav --seconds 4 >/dev/null
python3 "$ZX_E2E/lib/pcm_compare.py" song.raw song.wav 2.9 || zx_fail "the song as played differs from its render"

# One pass and then the end, on its own; with --loop it goes on into the next pass.
play_to_disk pass "$SHORT"
"$XM" render "$SHORT" pass.wav --pass >/dev/null
pass_seconds=$(python3 -c "import os; print((os.path.getsize('pass.wav') - 44) / 4 / 44100)")
python3 "$ZX_E2E/lib/pcm_compare.py" pass.raw pass.wav "$pass_seconds" || zx_fail "one pass as played differs"
play_to_disk loop "$SHORT" --loop --seconds 3.5
"$XM" render "$SHORT" loop.wav --seconds 4 >/dev/null
python3 "$ZX_E2E/lib/pcm_compare.py" loop.raw loop.wav 3.4 || zx_fail "the looping song as played differs"

# --whole-ticks reaches the player: at 121 bpm (the header's tempo patched) a tick is 911.16
# frames, and what is heard is render's whole-tick form, not the exact one.
cp "$SHORT" t121.xm
printf '\x79' | dd of=t121.xm bs=1 seek=78 conv=notrunc 2>/dev/null
play_to_disk ticks t121.xm --whole-ticks
"$XM" render t121.xm ticks.wav --whole-ticks >/dev/null
"$XM" render t121.xm exact.wav >/dev/null
python3 "$ZX_E2E/lib/pcm_compare.py" ticks.raw ticks.wav 1.4 || zx_fail "play --whole-ticks differs from its render"
if python3 "$ZX_E2E/lib/pcm_compare.py" ticks.raw exact.wav 1.4 >/dev/null 2>&1; then
  zx_fail "play --whole-ticks plays the exact timing"
fi

expect_exit() {  # code, what, command...
  local code=$1 what=$2
  shift 2
  set +e
  "$@" >"$ZX_TMP/bad.out" 2>&1 </dev/null
  local got=$?
  set -e
  [ "$got" -eq "$code" ] || zx_fail "$what: exit code $got, expected $code: $(cat "$ZX_TMP/bad.out")"
  grep -q . "$ZX_TMP/bad.out" || zx_fail "$what: no message"
}
printf 'not a module' >text.xm
touch bad.out
before=$(ls)
expect_exit 1 "not a module" env SDL_AUDIODRIVER=dummy "$XM" play text.xm
expect_exit 1 "missing file" env SDL_AUDIODRIVER=dummy "$XM" play none.xm
expect_exit 1 "no sound device" env SDL_AUDIODRIVER=no-such-driver "$XM" play "$SONG"
grep -q "sound device" bad.out || zx_fail "no sound device: $(cat bad.out)"
expect_exit 2 "bad option" env SDL_AUDIODRIVER=dummy "$XM" play "$SONG" --loud
expect_exit 2 "bad seconds" env SDL_AUDIODRIVER=dummy "$XM" play "$SONG" --seconds -1
expect_exit 2 "no song" "$XM" play
[ "$(ls)" = "$before" ] || zx_fail "bad input wrote files: $(ls)"

# In a terminal: a private tmux server, a shell that reports the exit code and the terminal
# mode after each run.
SOCKET=$ZX_TMP/tmux.socket
trap 'tmux -S "$SOCKET" kill-server 2>/dev/null || true; zx_cleanup' EXIT
tmux -S "$SOCKET" new-session -d -x 160 -y 20 "env -i PATH=$PATH HOME=$HOME TERM=xterm SDL_AUDIODRIVER=dummy bash --norc --noprofile"
screen() { tmux -S "$SOCKET" capture-pane -p; }
keys() { tmux -S "$SOCKET" send-keys "$@"; }
# Waits until the last non-empty line of the pane matches a pattern; prints that line.
wait_line() {  # extended regex, what
  local i line
  for ((i = 0; i < 100; i++)); do
    line=$(screen | grep -v '^$' | tail -n1 || true)
    if [[ $line =~ $1 ]]; then
      echo "$line"
      return 0
    fi
    sleep 0.1
  done
  zx_fail "$2: the pane shows: $(screen | grep -v '^$' | tail -n3)"
}
start_play() {
  keys "clear; $XM play $SONG; echo \"EXIT=\$?\"; stty -a | grep -qw -- -icanon && echo RAW || echo COOKED" Enter
  wait_line '^Zarnex  order 0/18  pattern [0-9]+  row [0-9]+/64  0:0[0-9] / 2:16  \[-+\]  \[[^]]{8}\]$' "the live line" >/dev/null
}
expect_end() {  # exit code, what
  local i
  for ((i = 0; i < 100; i++)); do
    screen | grep -qxE 'RAW|COOKED' && break
    sleep 0.1
  done
  screen | grep -qx "EXIT=$1" || zx_fail "$2: $(screen | grep EXIT=)"
  screen | grep -qx COOKED || zx_fail "$2: the terminal was left in raw mode"
}

start_play
keys Right
wait_line ' order 1/18 ' "right arrow" >/dev/null
keys Right
wait_line ' order 2/18 .* 0:1[0-9] / 2:16' "right arrow twice" >/dev/null
keys Left
wait_line ' order 1/18 ' "left arrow" >/dev/null
keys Space
first=$(wait_line ' paused$' "space")
sleep 0.5
[ "$(wait_line ' paused$' "still paused")" = "$first" ] || zx_fail "the line moved while paused"
keys Space
wait_line '\]$' "space again" >/dev/null
keys q
expect_end 0 "q"

start_play
keys Escape
expect_end 0 "Escape"

start_play
keys C-c
expect_end 130 "Ctrl-C"
echo "PASS"
