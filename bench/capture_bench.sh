#!/usr/bin/env bash
# The capture's speed and where its time goes, on a fixed slice of the show (20 to 30 s, the cube
# lattice, its heaviest part; 600 frames at 60 fps, 1024 x 768, with video) with 1 worker and with
# one per processor: frames per second, and each part's time from --profile. Wall time counts on an
# idle machine only; the CPU times are the steadier figures on a busy one.
#   bench/capture_bench.sh [START END] [CAPTURE]    (defaults: 20 30 build/release/.../zarnex-capture)
source "$(dirname "$0")/../tests/e2e/lib/native.sh"
start=${1:-20}
end=${2:-30}
ZX_CAPTURE=${3:-$ZX_CAPTURE}
zx_need "$ZX_CAPTURE"
for jobs in 1 $(nproc); do
  echo "== $start to $end s, $jobs worker(s); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  "$ZX_CAPTURE" --out "$ZX_TMP/out$jobs" --start "$start" --end "$end" --jobs "$jobs" --profile 2>&1 >/dev/null |
    grep -v '^\[' || zx_fail "capture with $jobs workers"
  echo "  MP4: $(stat -c %s "$ZX_TMP/out$jobs/zarnex.mp4") bytes"
done
