#!/usr/bin/env bash
# The capture is repeatable: the same options give the same still and the same music, and a
# capture that starts later lands on the same frame a longer one reaches by rendering (the spin
# angle of the cube star counts every frame before it). Larger frames show the same picture. One
# worker or two give the same video, music and stills.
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
# Twice the size: a still that reduces 2 x 2 to the 1024 x 768 one, and a sheet of the same size.
# A 16:9 frame: the picture as a centred 4:3 with black bars beside it.
capture "$ZX_TMP/d" --start 82.4 --end 82.6 --still 82.5 --size 2048x1536 --sheet
capture "$ZX_TMP/e" --start 82.4 --end 82.6 --still 82.5 --size 1280x720
capture "$ZX_TMP/c" --start 82.4 --end 82.6 --still 82.5 --sheet
ZX_E2E=$ZX_E2E python3 - "$ZX_TMP" <<'PY' || zx_fail "larger frames"
import os, sys
sys.path.insert(0, os.environ["ZX_E2E"] + "/lib")
from png_stats import read_png
tmp = sys.argv[1]
w, h, ch, small = read_png(f"{tmp}/c/still-082.50s.png")
W, H, _, large = read_png(f"{tmp}/d/still-082.50s.png")
assert (w, h, W, H) == (1024, 768, 2048, 1536), (w, h, W, H)
total = 0
for y in range(h):
    a, b, s = large[2 * y], large[2 * y + 1], small[y]
    for i in range(w * ch):
        j = (i // ch) * 2 * ch + i % ch
        total += abs((a[j] + a[j + ch] + b[j] + b[j + ch] + 2) // 4 - s[i])
mean = total / (w * h * ch)
assert mean < 2.0, f"reduced 2048x1536 still differs from 1024x768 by {mean:.2f} per channel"
assert read_png(f"{tmp}/d/contact-sheet.png")[:2] == read_png(f"{tmp}/c/contact-sheet.png")[:2], "sheet size"
W, H, ch, wide = read_png(f"{tmp}/e/still-082.50s.png")
assert (W, H) == (1280, 720), (W, H)
bars = [max(row[x * ch:x * ch + 3]) for row in wide for x in list(range(160)) + list(range(1120, 1280))]
picture = [max(row[x * ch:x * ch + 3]) for row in wide for x in range(160, 1120)]
assert max(bars) == 0, "the bars are not black"
assert sum(v > 24 for v in picture) > 0.01 * len(picture), "no picture between the bars"
PY

# 14 to 21 s at 30 fps: the segments 14-16, 16-20 and 20-21 s, across the first change of scene. With
# two workers the one that drew the first segment goes on at 20 s, and the other starts afresh at
# 16 s; with one, a single worker draws all three in a row.
capture_jobs() {  # out dir, jobs
  "$ZX_CAPTURE" --out "$1" --jobs "$2" --fps 30 --start 14 --end 21 --still 15.99,16,19.99,20 >"$ZX_TMP/capture.out" 2>&1 ||
    zx_fail "capture with $2 workers: $(tail -n 3 "$ZX_TMP/capture.out")"
  grep -q " $2 workers\?)" "$ZX_TMP/capture.out" || zx_fail "capture with $2 workers: $(tail -n 1 "$ZX_TMP/capture.out")"
}
capture_jobs "$ZX_TMP/one" 1
capture_jobs "$ZX_TMP/two" 2
frames() { ffmpeg -v error -i "$1/zarnex.mp4" -map 0:v -f framemd5 - | grep -v '^#'; }
[ "$(frames "$ZX_TMP/one" | wc -l)" -eq 210 ] || zx_fail "one worker: $(frames "$ZX_TMP/one" | wc -l) frames, not 210"
cmp -s <(frames "$ZX_TMP/one") <(frames "$ZX_TMP/two") || zx_fail "one and two workers decode to different frames"
cmp -s "$ZX_TMP/one/zarnex.wav" "$ZX_TMP/two/zarnex.wav" || zx_fail "one and two workers gave different music"
for t in 015.99 016.00 019.99 020.00; do
  cmp -s "$ZX_TMP/one/still-${t}s.png" "$ZX_TMP/two/still-${t}s.png" || zx_fail "one and two workers: still at $t s"
done
echo "PASS"
