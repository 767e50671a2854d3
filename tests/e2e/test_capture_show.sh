#!/usr/bin/env bash
# The whole show captured headless at 5 frames per second (60 would take many minutes on a
# software renderer): a 136 s video with its music, and stills that show each scene.
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_CAPTURE"

out=$ZX_TMP/out
"$ZX_CAPTURE" --out "$out" --fps 5 --still 12.5,30,60,100 --sheet >"$ZX_TMP/capture.out" 2>&1 ||
  zx_fail "capture failed: $(tail -n 5 "$ZX_TMP/capture.out")"

probe() {  # stream selector, entries
  ffprobe -v error -select_streams "$1" -show_entries "$2" -of default=noprint_wrappers=1:nokey=1 "$out/zarnex.mp4"
}
[ "$(probe v stream=codec_name)" = h264 ] || zx_fail "video codec: $(probe v stream=codec_name)"
[ "$(probe v stream=nb_frames)" = 680 ] || zx_fail "video frames: $(probe v stream=nb_frames)"
[ "$(probe a stream=codec_name)" = aac ] || zx_fail "no AAC audio track"
for kind in v a; do
  duration=$(probe "$kind" stream=duration)
  awk -v d="$duration" 'BEGIN { exit !(d > 135.95 && d < 136.05) }' || zx_fail "stream $kind lasts $duration s"
done
# The WAV holds exactly 136 s of 44.1 kHz 16-bit stereo after its 44-byte header.
[ "$(stat -c %s "$out/zarnex.wav")" -eq $((44 + 136 * 44100 * 4)) ] || zx_fail "WAV size"

# Pixel statistics of each still: where the lit pixels are, how many, and their colour.
ZX_E2E=$ZX_E2E python3 - "$out" <<'PY' || zx_fail "stills"
import sys
sys.path.insert(0, __import__("os").environ["ZX_E2E"] + "/lib")
from png_stats import stats
out = sys.argv[1]
checks = {
    # time: (min lit, max lit, box that must hold every lit pixel x0 y0 x1 y1, or None)
    "012.50": (0.002, 0.03, (300, 284, 724, 484)),  # the glowing word, small and centred
    "030.00": (0.5, 1.0, None),                     # the lattice fills most of the frame
    "060.00": (0.005, 0.1, (256, 192, 768, 576)),   # the metaball cluster in the middle
    "100.00": (0.05, 0.4, None),                    # the tentacles spread wide
}
failed = False
for name, (low, high, box) in checks.items():
    s = stats(f"{out}/still-{name}s.png")
    problems = []
    if not low <= s["lit"] <= high:
        problems.append(f"lit {s['lit']:.4f} outside {low}..{high}")
    if box and not (s["x0"] >= box[0] and s["y0"] >= box[1] and s["x1"] <= box[2] and s["y1"] <= box[3]):
        problems.append(f"lit box {s['x0']},{s['y0']}-{s['x1']},{s['y1']} outside {box}")
    if box is None and s["x1"] - s["x0"] < 600:
        problems.append(f"lit box only {s['x1'] - s['x0']} wide")
    if not s["b"] > s["g"] > s["r"]:
        problems.append(f"not light blue: {s['r']:.0f},{s['g']:.0f},{s['b']:.0f}")
    if problems:
        failed = True
        print(f"still {name}: " + "; ".join(problems), file=sys.stderr)
sheet = stats(f"{out}/contact-sheet.png")
if sheet["x1"] - sheet["x0"] < 900 or sheet["lit"] < 0.1:
    failed = True
    print(f"contact sheet: {sheet}", file=sys.stderr)
sys.exit(1 if failed else 0)
PY
echo "PASS"
