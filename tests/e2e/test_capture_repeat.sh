#!/usr/bin/env bash
# The capture is repeatable: the same options give the same still and the same music, and a
# capture that starts later lands on the same frame a longer one reaches by rendering (the spin
# angle of the cube star counts every frame before it).
source "$(dirname "$0")/lib/native.sh"
need_program "$CAPTURE"

capture() {  # out dir, options...
  local dir=$1
  shift
  "$CAPTURE" --out "$dir" --no-video "$@" >"$WORK/capture.out" 2>&1 || fail "capture $*: $(tail -n 3 "$WORK/capture.out")"
}
capture "$WORK/a" --start 81 --end 83 --still 82.5
capture "$WORK/b" --start 81 --end 83 --still 82.5
capture "$WORK/c" --start 82.4 --end 82.6 --still 82.5

cmp -s "$WORK/a/still-082.50s.png" "$WORK/b/still-082.50s.png" || fail "two runs gave different stills"
cmp -s "$WORK/a/zarnex.wav" "$WORK/b/zarnex.wav" || fail "two runs gave different music"
cmp -s "$WORK/a/still-082.50s.png" "$WORK/c/still-082.50s.png" || fail "a later start reached a different frame"
# The later start's music is the matching part of the longer one (1.4 s in, 0.2 s long).
cmp -s <(tail -c +$((44 + 84 * 735 * 4 + 1)) "$WORK/a/zarnex.wav" | head -c $((12 * 735 * 4))) \
  <(tail -c +45 "$WORK/c/zarnex.wav") || fail "a later start's music does not match"
echo "PASS"
