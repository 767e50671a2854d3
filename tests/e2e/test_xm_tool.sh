#!/usr/bin/env bash
# zarnex-xm on the song and on bad input: header facts, WAV output of the requested length,
# one pass through the order list, clear failures with non-zero exit codes.
source "$(dirname "$0")/lib/native.sh"
XM=$ZARNEX_BUILD_ROOT/release/tools/xm/zarnex-xm
need_program "$XM"
SONG=$ZARNEX_SOURCE/resources/song.xm
[ -f "$SONG" ] || fail "missing $SONG"

"$XM" info "$SONG" >"$WORK/info.txt" || fail "info failed"
for field in channels "song length" "restart position" patterns instruments samples "frequency table" speed bpm; do
  grep -q "^$field: " "$WORK/info.txt" || fail "info lacks $field: $(cat "$WORK/info.txt")"
done

grep -q "^truncated: no$" "$WORK/info.txt" || fail "the whole song is reported cut: $(cat "$WORK/info.txt")"

# Files that end early still load, and info says where they ended.
expect_truncated() {  # bytes kept (head -c), pattern of the place
  head -c "$1" "$SONG" >"$WORK/cut.xm"
  "$XM" info "$WORK/cut.xm" >"$WORK/cut.txt" || fail "info on the first $1 bytes failed"
  grep -q "^truncated: the file ends in $2$" "$WORK/cut.txt" || fail "first $1 bytes: $(cat "$WORK/cut.txt")"
}
expect_truncated 100 "the module header"
expect_truncated 400 "pattern 0"
expect_truncated -1000 "the data of sample [0-9]* of instrument [0-9]*"

"$XM" render "$SONG" "$WORK/two.wav" --seconds 2 >/dev/null || fail "render --seconds failed"
[ "$(stat -c %s "$WORK/two.wav")" -eq $((44 + 88200 * 4)) ] || fail "two seconds: $(stat -c %s "$WORK/two.wav") bytes"
[ "$(soxi -r "$WORK/two.wav")" = 44100 ] && [ "$(soxi -c "$WORK/two.wav")" = 2 ] && [ "$(soxi -b "$WORK/two.wav")" = 16 ] ||
  fail "format: $(soxi "$WORK/two.wav")"
peak=$(sox "$WORK/two.wav" -n stat 2>&1 | awk '/Maximum amplitude/{print $3}')
awk -v p="$peak" 'BEGIN{exit !(p > 0.01)}' || fail "two seconds are silent"

"$XM" render "$SONG" "$WORK/pass.wav" --pass >"$WORK/pass.txt" || fail "render --pass failed"
frames=$(( ($(stat -c %s "$WORK/pass.wav") - 44) / 4 ))
[ "$frames" -gt 44100 ] || fail "one pass is $frames frames"
# The pass is the start of the longer render, frame for frame.
"$XM" render "$SONG" "$WORK/long.wav" --seconds $(( frames / 44100 + 2 )) >/dev/null || fail "long render failed"
cmp -n $((frames * 4)) <(tail -c +45 "$WORK/pass.wav") <(tail -c +45 "$WORK/long.wav") >/dev/null ||
  fail "the pass differs from the longer render"

expect_exit() {  # code, what, command...
  local code=$1 what=$2
  shift 2
  set +e
  "$@" >"$WORK/out.txt" 2>&1
  local got=$?
  set -e
  [ "$got" -eq "$code" ] || fail "$what: exit code $got, expected $code: $(cat "$WORK/out.txt")"
  [ -s "$WORK/out.txt" ] || fail "$what: no message"
}
printf 'not a module' >"$WORK/text.xm"
expect_exit 1 "no XM module" "$XM" info "$WORK/text.xm"
grep -q "does not start with the module signature" "$WORK/out.txt" || fail "no reason given: $(cat "$WORK/out.txt")"
expect_exit 1 "missing file" "$XM" render "$WORK/none.xm" "$WORK/x.wav"
expect_exit 1 "unwritable output" "$XM" render "$SONG" "$WORK/no/such/dir/x.wav" --seconds 1
expect_exit 2 "bad option" "$XM" render "$SONG" "$WORK/x.wav" --loud
expect_exit 2 "bad seconds" "$XM" render "$SONG" "$WORK/x.wav" --seconds zero
expect_exit 2 "no command" "$XM"
echo "zarnex-xm: ok"
