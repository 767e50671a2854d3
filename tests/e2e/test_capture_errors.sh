#!/usr/bin/env bash
# The capture tool's help, its refusals of bad options and paths, and its run without ffmpeg.
source "$(dirname "$0")/lib/native.sh"
zx_need "$ZX_CAPTURE"

"$ZX_CAPTURE" --help >"$ZX_TMP/help.out" || zx_fail "--help exit code"
grep -q "^Usage: zarnex-capture" "$ZX_TMP/help.out" || zx_fail "--help text"

# Bad options: exit code 2, a message naming the problem, nothing rendered.
while IFS='|' read -r args message; do
  rc=0
  # shellcheck disable=SC2086
  "$ZX_CAPTURE" --out "$ZX_TMP/bad" $args >/dev/null 2>"$ZX_TMP/err" || rc=$?
  [ "$rc" -eq 2 ] || zx_fail "'$args': exit code $rc"
  grep -q -- "$message" "$ZX_TMP/err" || zx_fail "'$args': message $(cat "$ZX_TMP/err")"
  [ ! -e "$ZX_TMP/bad" ] || zx_fail "'$args': output written"
done <<'CASES'
--fps 0|--fps must be a whole number
--fps 2.5|--fps must be a whole number
--start x|--start must be a time
--end 137|--end must be a time
--start 50 --end 40|--end must lie after --start
--still 12,abc|--still needs times
--still 20 --end 10|outside the captured range
--size 1024|--size must be WxH
--size 1023x768|--size must be WxH
--size 32x24|--size must be WxH
--size 9000x6750|--size must be WxH
--bogus|unknown option '--bogus'
--fps|--fps needs a value
CASES

rc=0
"$ZX_CAPTURE" --out /dev/null/sub --no-video >/dev/null 2>"$ZX_TMP/err" || rc=$?
[ "$rc" -eq 1 ] || zx_fail "bad path: exit code $rc"
grep -q "cannot create the output folder '/dev/null/sub'" "$ZX_TMP/err" || zx_fail "bad path: $(cat "$ZX_TMP/err")"

# Without ffmpeg: a message, no video, but the still and the WAV.
mkdir -p "$ZX_TMP/nobin"
PATH=$ZX_TMP/nobin "$ZX_CAPTURE" --out "$ZX_TMP/noff" --start 12 --end 12.2 --still 12.1 >/dev/null 2>"$ZX_TMP/err" ||
  zx_fail "without ffmpeg: $(cat "$ZX_TMP/err")"
grep -q "ffmpeg not found" "$ZX_TMP/err" || zx_fail "without ffmpeg: no message"
[ ! -e "$ZX_TMP/noff/zarnex.mp4" ] || zx_fail "without ffmpeg: a video appeared"
[ -s "$ZX_TMP/noff/still-012.10s.png" ] && [ -s "$ZX_TMP/noff/zarnex.wav" ] || zx_fail "without ffmpeg: still or WAV missing"
echo "PASS"
