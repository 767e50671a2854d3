#!/usr/bin/env bash
# The capture tool's help, its refusals of bad options and paths, and its run without ffmpeg.
source "$(dirname "$0")/lib/native.sh"
need_program "$CAPTURE"

"$CAPTURE" --help >"$WORK/help.out" || fail "--help exit code"
grep -q "^Usage: zarnex-capture" "$WORK/help.out" || fail "--help text"

# Bad options: exit code 2, a message naming the problem, nothing rendered.
while IFS='|' read -r args message; do
  rc=0
  # shellcheck disable=SC2086
  "$CAPTURE" --out "$WORK/bad" $args >/dev/null 2>"$WORK/err" || rc=$?
  [ "$rc" -eq 2 ] || fail "'$args': exit code $rc"
  grep -q -- "$message" "$WORK/err" || fail "'$args': message $(cat "$WORK/err")"
  [ ! -e "$WORK/bad" ] || fail "'$args': output written"
done <<'CASES'
--fps 0|--fps must be a whole number
--fps 2.5|--fps must be a whole number
--start x|--start must be a time
--end 137|--end must be a time
--start 50 --end 40|--end must lie after --start
--still 12,abc|--still needs times
--still 20 --end 10|outside the captured range
--bogus|unknown option '--bogus'
--fps|--fps needs a value
CASES

rc=0
"$CAPTURE" --out /dev/null/sub --no-video >/dev/null 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] || fail "bad path: exit code $rc"
grep -q "cannot create the output folder '/dev/null/sub'" "$WORK/err" || fail "bad path: $(cat "$WORK/err")"

# Without ffmpeg: a message, no video, but the still and the WAV.
mkdir -p "$WORK/nobin"
PATH=$WORK/nobin "$CAPTURE" --out "$WORK/noff" --start 12 --end 12.2 --still 12.1 >/dev/null 2>"$WORK/err" ||
  fail "without ffmpeg: $(cat "$WORK/err")"
grep -q "ffmpeg not found" "$WORK/err" || fail "without ffmpeg: no message"
[ ! -e "$WORK/noff/zarnex.mp4" ] || fail "without ffmpeg: a video appeared"
[ -s "$WORK/noff/still-012.10s.png" ] && [ -s "$WORK/noff/zarnex.wav" ] || fail "without ffmpeg: still or WAV missing"
echo "PASS"
