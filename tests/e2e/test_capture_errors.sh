#!/usr/bin/env bash
# The capture tool's help, its refusals of bad options and paths, its run without ffmpeg, and a
# worker that dies.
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
--jobs 0|--jobs must be a whole number
--jobs 1.5|--jobs must be a whole number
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

# A worker killed halfway: the capture ends with an error naming it, the other workers and every
# encoder end too, and neither a video nor the segments are left behind. An earlier capture's video
# does not stay to pass for this one.
out=$ZX_TMP/killed
mkdir -p "$out"
echo "an earlier capture" >"$out/zarnex.mp4"
"$ZX_CAPTURE" --out "$out" --start 20 --end 40 --jobs 2 >/dev/null 2>"$ZX_TMP/err" &
capture=$!
ZX_PIDS+=($capture)
worker=
for _ in $(seq 600); do
  worker=$(pgrep -P "$capture" -x zarnex-capture | head -n 1 || true)
  [ -n "$worker" ] && pgrep -P "$worker" -x ffmpeg >/dev/null && break
  sleep 0.1
done
[ -n "$worker" ] || zx_fail "killed worker: no worker process seen"
sleep 1
children=$(pgrep -P "$capture" | tr '\n' ' ')
grandchildren=$(for pid in $children; do pgrep -P "$pid" || true; done | tr '\n' ' ')
kill -KILL "$worker"
rc=0
wait "$capture" || rc=$?
[ "$rc" -eq 1 ] || zx_fail "killed worker: exit code $rc"
grep -q "worker [12] was killed by signal 9" "$ZX_TMP/err" || zx_fail "killed worker: $(cat "$ZX_TMP/err")"
[ ! -e "$out/zarnex.mp4" ] || zx_fail "killed worker: a video is there"
[ -z "$(ls -A "$out" | grep -v '^zarnex.wav$' || true)" ] || zx_fail "killed worker: left $(ls -A "$out")"
sleep 0.5
for pid in $children $grandchildren; do
  # Gone, or a zombie that whoever adopted it has not reaped yet.
  state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null || true)
  [ -z "$state" ] || [ "$state" = Z ] || zx_fail "killed worker: process $pid ($(cat "/proc/$pid/comm")) still runs"
done
echo "PASS"
