#!/usr/bin/env bash
# Start-up of the native show up to its first frame, under Xvfb with Mesa's software renderer:
# a probe preloaded into the show notes when main starts and when each call on the way to the
# first buffer swap begins and ends (milliseconds since exec). Prints every run and the median.
#   bench/first_frame.sh [RUNS] [SHOW]    (defaults: 9 runs of build/release/zarnex)
source "$(dirname "$0")/../tests/e2e/lib/native.sh"
runs=${1:-9}
ZX_SHOW=${2:-$ZX_SHOW}
zx_need "$ZX_SHOW"
cc -shared -fPIC -O2 -o "$ZX_TMP/probe.so" "$ZX_E2E/../../bench/first_frame/probe.c" -ldl
zx_xvfb 1024x768
for ((i = 0; i < runs; i++)); do
  ZARNEX_PROBE_T0=$(date +%s%N) ZARNEX_PROBE_EXIT=1 LD_PRELOAD=$ZX_TMP/probe.so SDL_AUDIODRIVER=dummy \
    "$ZX_SHOW" 2>&1 | grep '^probe ' >"$ZX_TMP/run.$i" || true
done
echo "start-up to the first frame, ms since exec: begin and end of each call, and the processor time"
echo "the process had used by its end (median of $runs runs; on a busy machine the processor time is the steadier figure):"
cat "$ZX_TMP"/run.* | python3 -c '
import sys, statistics
rows = {}
order = []
for line in sys.stdin:
    parts = line.split()
    name, begin, end, cpu = " ".join(parts[1:-3]), float(parts[-3]), float(parts[-2]), float(parts[-1])
    if name not in rows:
        rows[name] = []
        order.append(name)
    rows[name].append((begin, end, cpu))
print("  %-28s %8s %8s  %9s  %8s" % ("", "begin", "end", "(took)", "cpu used"))
for name in sorted(order, key=lambda n: statistics.median(r[0] for r in rows[n])):
    b, e, c = (statistics.median(r[i] for r in rows[name]) for i in range(3))
    print(f"  {name:28s} {b:8.1f} {e:8.1f}  ({e - b:6.1f})  {c:8.1f}")
'
