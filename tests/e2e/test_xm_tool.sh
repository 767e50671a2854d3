#!/usr/bin/env bash
# zarnex-xm on the song and on bad input: header facts, WAV output of the requested length,
# one pass through the order list, each render option seen in the file it writes, clear
# failures with non-zero exit codes.
source "$(dirname "$0")/lib/native.sh"
XM=$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm
zx_need "$XM"
SONG=$ZARNEX_SOURCE/resources/song.xm
[ -f "$SONG" ] || zx_fail "missing $SONG"

"$XM" info "$SONG" >"$ZX_TMP/info.txt" || zx_fail "info failed"
for field in channels "song length" "restart position" patterns instruments samples "frequency table" speed bpm; do
  grep -q "^$field: " "$ZX_TMP/info.txt" || zx_fail "info lacks $field: $(cat "$ZX_TMP/info.txt")"
done

grep -q "^truncated: no$" "$ZX_TMP/info.txt" || zx_fail "the whole song is reported cut: $(cat "$ZX_TMP/info.txt")"
# Every instrument and sample is listed with its name and facts, as the engine loaded them.
instruments=$(sed -n 's/^instruments: //p' "$ZX_TMP/info.txt")
[ "$(grep -c '^instrument [0-9]*: ".*" ([0-9]* samples\?)$' "$ZX_TMP/info.txt")" = "$instruments" ] ||
  zx_fail "info lists not every instrument: $(cat "$ZX_TMP/info.txt")"
[ "$(grep -c '^  sample [0-9]*: ".*", [0-9]* frames, .*relative note -\?[0-9]*$' "$ZX_TMP/info.txt")" = \
  "$(sed -n 's/^samples: //p' "$ZX_TMP/info.txt")" ] || zx_fail "info lists not every sample: $(cat "$ZX_TMP/info.txt")"

# Files that end early still load, and info says where they ended.
expect_truncated() {  # bytes kept (head -c), pattern of the place
  head -c "$1" "$SONG" >"$ZX_TMP/cut.xm"
  "$XM" info "$ZX_TMP/cut.xm" >"$ZX_TMP/cut.txt" || zx_fail "info on the first $1 bytes failed"
  grep -q "^truncated: the file ends in $2$" "$ZX_TMP/cut.txt" || zx_fail "first $1 bytes: $(cat "$ZX_TMP/cut.txt")"
}
expect_truncated 100 "the module header"
expect_truncated 400 "pattern 0"
expect_truncated -1000 "the data of sample [0-9]* of instrument [0-9]*"

"$XM" render "$SONG" "$ZX_TMP/two.wav" --seconds 2 >/dev/null || zx_fail "render --seconds failed"
[ "$(stat -c %s "$ZX_TMP/two.wav")" -eq $((44 + 88200 * 4)) ] || zx_fail "two seconds: $(stat -c %s "$ZX_TMP/two.wav") bytes"
[ "$(soxi -r "$ZX_TMP/two.wav")" = 44100 ] && [ "$(soxi -c "$ZX_TMP/two.wav")" = 2 ] && [ "$(soxi -b "$ZX_TMP/two.wav")" = 16 ] ||
  zx_fail "format: $(soxi "$ZX_TMP/two.wav")"
peak=$(sox "$ZX_TMP/two.wav" -n stat 2>&1 | awk '/Maximum amplitude/{print $3}')
awk -v p="$peak" 'BEGIN{exit !(p > 0.01)}' || zx_fail "two seconds are silent"

"$XM" render "$SONG" "$ZX_TMP/pass.wav" --pass >"$ZX_TMP/pass.txt" || zx_fail "render --pass failed"
frames=$(( ($(stat -c %s "$ZX_TMP/pass.wav") - 44) / 4 ))
[ "$frames" -gt 44100 ] || zx_fail "one pass is $frames frames"
# The pass is the start of the longer render, frame for frame.
"$XM" render "$SONG" "$ZX_TMP/long.wav" --seconds $(( frames / 44100 + 2 )) >/dev/null || zx_fail "long render failed"
cmp -n $((frames * 4)) <(tail -c +45 "$ZX_TMP/pass.wav") <(tail -c +45 "$ZX_TMP/long.wav") >/dev/null ||
  zx_fail "the pass differs from the longer render"

# --- render's options, each seen in the file it writes ---
wav() { python3 "$ZX_E2E/lib/wav_check.py" "$@" || zx_fail "wav_check.py $*"; }
TINY=$ZARNEX_SOURCE/tests/fuzz/corpus/tiny.xm         # one order, restart at 0: a pass is 0.48 s
EFFECTS=$ZARNEX_SOURCE/tests/fuzz/corpus/effects_linear.xm

"$XM" --help >"$ZX_TMP/help.out" 2>"$ZX_TMP/help.err" || zx_fail "--help: exit code $?"
grep -q "^usage: zarnex-xm" "$ZX_TMP/help.out" && [ ! -s "$ZX_TMP/help.err" ] ||
  zx_fail "--help: $(cat "$ZX_TMP/help.out" "$ZX_TMP/help.err")"
grep -q "^library: zarnex-xm [0-9]*\.[0-9]*\.[0-9]*$" "$ZX_TMP/info.txt" || zx_fail "info lacks the library version"

# The rate and the sample form land in the header; exact timing makes a pass 0.48 s at every rate.
while read -r kind rate channels bits frames options; do
  # shellcheck disable=SC2086  # the options are words
  "$XM" render "$TINY" "$ZX_TMP/opt.wav" $options >/dev/null || zx_fail "render $options"
  facts="$kind $rate $channels $bits $frames"
  [ "$(wav facts "$ZX_TMP/opt.wav")" = "$facts" ] || zx_fail "render $options: $(wav facts "$ZX_TMP/opt.wav"), not $facts"
done <<TABLE
1 1000   2 16 480   --rate 1000
3 8000   2 32 3840  --rate 8000 --format f32
1 192000 2 16 92160 --format s16 --rate 192000
3 44100  2 32 21168 --format f32
1 44100  2 16 42336 --passes 2
1 8000   2 16 11520 --passes 3 --rate 8000
1 44100  2 16 22050 --passes 3 --seconds 0.5
TABLE

# Float samples are the 16-bit ones over 32768; a second pass follows the first unchanged.
"$XM" render "$EFFECTS" "$ZX_TMP/s16.wav" --passes 2 >/dev/null && "$XM" render "$EFFECTS" "$ZX_TMP/f32.wav" --passes 2 --format f32 \
  >/dev/null || zx_fail "render --format f32"
wav float-is-s16 "$ZX_TMP/f32.wav" "$ZX_TMP/s16.wav"
"$XM" render "$EFFECTS" "$ZX_TMP/one.wav" --passes 1 >/dev/null || zx_fail "render --passes 1"
wav tail "$ZX_TMP/one.wav" <(head -c "$(stat -c %s "$ZX_TMP/one.wav")" "$ZX_TMP/s16.wav") 0
[ "$(stat -c %s "$ZX_TMP/s16.wav")" -gt "$(stat -c %s "$ZX_TMP/one.wav")" ] || zx_fail "--passes 2 is no longer than one"

# --start S: the rest of the pass from the frame nearest S x rate, as a render from the start has it.
while read -r song rate start frame; do
  "$XM" render "$song" "$ZX_TMP/full.wav" --rate "$rate" >/dev/null &&
    "$XM" render "$song" "$ZX_TMP/part.wav" --rate "$rate" --start "$start" >/dev/null || zx_fail "render --start $start"
  wav tail "$ZX_TMP/part.wav" "$ZX_TMP/full.wav" "$frame"
done <<TABLE
$SONG     44100 100.123 4415424
$EFFECTS  22050 0.7     15435
$EFFECTS  8000  0.00006 0
$TINY     8000  0       0
TABLE

# Whole ticks: at 121 bpm a tick is 165.29 frames at 8 kHz; whole ticks keep 165 of them (24
# ticks a pass). The show's song (125 bpm) has whole ticks at 44.1 kHz, so both timings give it
# the same samples.
cp "$TINY" "$ZX_TMP/121.xm"
printf '\x79' | dd of="$ZX_TMP/121.xm" bs=1 seek=78 conv=notrunc 2>/dev/null  # the header's tempo
"$XM" info "$ZX_TMP/121.xm" | grep -qx "bpm: 121" || zx_fail "the tempo was not patched"
while read -r frames options; do
  # shellcheck disable=SC2086
  "$XM" render "$ZX_TMP/121.xm" "$ZX_TMP/ticks.wav" $options >/dev/null || zx_fail "render $options"
  [ "$(wav facts "$ZX_TMP/ticks.wav" | cut -d' ' -f5)" = "$frames" ] || zx_fail "121 bpm $options: $(wav facts "$ZX_TMP/ticks.wav")"
done <<TABLE
3960 --rate 8000 --whole-ticks
3966 --rate 8000
TABLE
"$XM" render "$SONG" "$ZX_TMP/whole.wav" --whole-ticks >/dev/null || zx_fail "render --whole-ticks"
cmp -s "$ZX_TMP/whole.wav" "$ZX_TMP/pass.wav" || zx_fail "the show's song differs with whole ticks at 44.1 kHz"

expect_exit() {  # code, what, command...
  local code=$1 what=$2
  shift 2
  set +e
  "$@" >"$ZX_TMP/out.txt" 2>&1
  local got=$?
  set -e
  [ "$got" -eq "$code" ] || zx_fail "$what: exit code $got, expected $code: $(cat "$ZX_TMP/out.txt")"
  [ -s "$ZX_TMP/out.txt" ] || zx_fail "$what: no message"
}
printf 'not a module' >"$ZX_TMP/text.xm"
expect_exit 1 "no XM module" "$XM" info "$ZX_TMP/text.xm"
grep -q "does not start with the module signature" "$ZX_TMP/out.txt" || zx_fail "no reason given: $(cat "$ZX_TMP/out.txt")"
expect_exit 1 "missing file" "$XM" render "$ZX_TMP/none.xm" "$ZX_TMP/x.wav"
expect_exit 1 "unwritable output" "$XM" render "$SONG" "$ZX_TMP/no/such/dir/x.wav" --seconds 1
expect_exit 1 "start beyond what a seek plays through" "$XM" render "$SONG" "$ZX_TMP/x.wav" --start 4000
expect_exit 2 "bad option" "$XM" render "$SONG" "$ZX_TMP/x.wav" --loud
expect_exit 2 "bad seconds" "$XM" render "$SONG" "$ZX_TMP/x.wav" --seconds zero
expect_exit 2 "no command" "$XM"
while read -r what options; do
  # shellcheck disable=SC2086
  expect_exit 2 "$what" "$XM" render "$SONG" "$ZX_TMP/x.wav" $options
done <<TABLE
rate-too-low       --rate 999
rate-too-high      --rate 192001
rate-not-whole     --rate 44100.5
no-passes          --passes 0
passes-not-number  --passes two
unknown-format     --format s24
negative-start     --start -1
start-without-time --start
TABLE
[ ! -e "$ZX_TMP/x.wav" ] || zx_fail "a bad command line wrote a file"
echo "zarnex-xm: ok"
