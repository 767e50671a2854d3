#!/usr/bin/env bash
# The capture is repeatable: the same options give the same still and the same music, and a
# capture that starts later lands on the same frame a longer one reaches by rendering (the spin
# angle of the cube star counts every frame before it).
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_CAPTURE"

capture() {  # out dir, options...
  local dir=$1
  shift
  "$ZX_CAPTURE" --out "$dir" --no-video "$@" >"$ZX_TMP/capture.out" 2>&1 || zx_fail "capture $*: $(tail -n 3 "$ZX_TMP/capture.out")"
}
capture "$ZX_TMP/a" --start 81 --end 83 --still 82.5
capture "$ZX_TMP/b" --start 81 --end 83 --still 82.5
capture "$ZX_TMP/c" --start 82.4 --end 82.6 --still 82.5

cmp -s "$ZX_TMP/a/still-082.50s.png" "$ZX_TMP/b/still-082.50s.png" || zx_fail "two runs gave different stills"
cmp -s "$ZX_TMP/a/zarnex.wav" "$ZX_TMP/b/zarnex.wav" || zx_fail "two runs gave different music"
cmp -s "$ZX_TMP/a/still-082.50s.png" "$ZX_TMP/c/still-082.50s.png" || zx_fail "a later start reached a different frame"
# The later start's music is the matching part of the longer one (1.4 s in, 0.2 s long).
cmp -s <(tail -c +$((44 + 84 * 735 * 4 + 1)) "$ZX_TMP/a/zarnex.wav" | head -c $((12 * 735 * 4))) \
  <(tail -c +45 "$ZX_TMP/c/zarnex.wav") || zx_fail "a later start's music does not match"
echo "PASS"
