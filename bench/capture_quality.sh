#!/usr/bin/env bash
# How close a capture's MP4 is to the frames drawn: each still the capture wrote beside it (a
# drawn frame, losslessly) against the same frame decoded from the MP4, as RGB. Prints the MP4's
# size, the PSNR over all the stills (from their mean squared error) and the lowest one (dB), and
# the SSIM (mean and lowest).
#   bench/capture_quality.sh OUT_DIR [START]    (START: the capture's --start, default 0)
# e.g. zarnex-capture --out out --still 10,20,30,... && bench/capture_quality.sh out
source "$(dirname "$0")/../tests/e2e/lib/native.sh"
dir=${1:?usage: capture_quality.sh OUT_DIR [START]}
start=${2:-0}
mp4=$dir/zarnex.mp4
[ -s "$mp4" ] || zx_fail "no $mp4"
fps=$(ffprobe -v error -select_streams v -show_entries stream=r_frame_rate -of default=nw=1:nk=1 "$mp4")
mapfile -t stills < <(ls "$dir"/still-*.png | sort)
[ ${#stills[@]} -gt 0 ] || zx_fail "no stills in $dir"
# The frame of each still (the capture takes the nearest), counted from the video's first.
frames=$(for s in "${stills[@]}"; do basename "$s" | sed 's/still-\(.*\)s\.png/\1/'; done |
  awk -v fps="$fps" -v start="$start" 'BEGIN { split(fps, f, "/"); r = f[1] / f[2] }
    { n = int($1 * r + 0.5) - int(start * r + 0.5); printf "%s%d", (NR > 1 ? " " : ""), n }')
select=$(echo "$frames" | sed 's/\([0-9]\+\)/eq(n\\,\1)/g; s/ /+/g')
ffmpeg -v error -i "$mp4" -vf "select='$select'" -vsync 0 "$ZX_TMP/decoded-%04d.png" || zx_fail "decoding"
i=0
for s in "${stills[@]}"; do
  i=$((i + 1))
  ffmpeg -hide_banner -nostats -i "$(printf '%s/decoded-%04d.png' "$ZX_TMP" "$i")" -i "$s" -lavfi \
    "[0:v]format=rgb24,split[a1][a2];[1:v]format=rgb24,split[b1][b2];[a1][b1]psnr;[a2][b2]ssim" -f null - 2>&1 |
    grep -oE '(average|All):[0-9.inf]+' | tr '\n' ' '
  echo
done | awk -v size="$(stat -c %s "$mp4")" -v n="${#stills[@]}" '
  { for (i = 1; i <= NF; i++) { split($i, kv, ":"); if (kv[1] == "average") p = kv[2]; else s = kv[2] }
    mse += p == "inf" ? 0 : 10 ^ (-p / 10); ssim += s
    if (p != "inf" && (minp == "" || p < minp)) minp = p; if (NR == 1 || s < mins) mins = s }
  END { printf "%d bytes; over %d frames: PSNR %.2f dB, lowest %.2f dB; SSIM mean %.4f, lowest %.4f\n",
        size, n, -10 * log(mse / NR) / log(10), minp, ssim / NR, mins }'
