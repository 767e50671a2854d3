#!/usr/bin/env bash
# zarnex-xm on the song and on bad input: header facts, WAV output of the requested length,
# one pass through the order list, clear failures with non-zero exit codes.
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
expect_exit 2 "bad option" "$XM" render "$SONG" "$ZX_TMP/x.wav" --loud
expect_exit 2 "bad seconds" "$XM" render "$SONG" "$ZX_TMP/x.wav" --seconds zero
expect_exit 2 "no command" "$XM"
echo "zarnex-xm: ok"
