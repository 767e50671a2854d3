#!/usr/bin/env bash
# A fuzzing campaign: runs each fuzz target of the native tree for MINUTES (default 10), one
# after the other with one job per processor, then merges the inputs that reached new code into
# the committed seed corpus (tests/fuzz/corpus), keeps it minimal, and keeps every failing input
# in tests/fuzz/regressions, where the fuzz.*.regressions tests replay it. Prints each target's
# executions, coverage and findings. The build tree must be configured (scripts/build.sh); set
# ZARNEX_FUZZ_NICE=0 to run at full priority.
#   scripts/fuzz.sh [MINUTES] [TARGET...]     targets: xm_load xm_play (default both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
usage() { echo "usage: scripts/fuzz.sh [MINUTES] [xm_load|xm_play]..." >&2; exit 2; }
[[ $minutes =~ ^[0-9]+$ && $minutes -gt 0 ]] || usage
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xm_load xm_play)
for t in "${targets[@]}"; do [[ $t == xm_load || $t == xm_play ]] || usage; done
tree=$root/build/native
[ -f "$tree/build.ninja" ] || { echo "fuzz.sh: no native tree in $tree; run scripts/build.sh first" >&2; exit 1; }
ninja -C "$tree" fuzz_xm_load fuzz_xm_play >/dev/null

fuzz_dir=$root/tests/fuzz
work=$root/build/fuzz-campaign
mkdir -p "$work"

# Each target runs from a copy, so rebuilding the tree during a campaign leaves it alone.
for t in "${targets[@]}"; do
  cp "$tree/tests/fuzz/fuzz_$t" "$work/fuzz_$t"
  mkdir -p "$work/corpus_$t"
done

run() {  # target
  cd "$work"
  nice -n "${ZARNEX_FUZZ_NICE:-19}" "./fuzz_$1" -fork="$(nproc)" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 -dict="$fuzz_dir/xm.dict" \
    -artifact_prefix="$fuzz_dir/regressions/$1-" "corpus_$1" "$fuzz_dir/corpus" >"$work/$1.log" 2>&1
}

# One target at a time on every processor: the slower target gets the whole machine, not half.
for t in "${targets[@]}"; do run "$t" || true; done

for t in "${targets[@]}"; do
  # Only inputs that reach code the corpus does not reach yet join it.
  before=$(find "$fuzz_dir/corpus" -type f | wc -l)
  (cd "$work" && "./fuzz_$t" -merge=1 -rss_limit_mb=2048 -timeout=10 "$fuzz_dir/corpus" "corpus_$t" >"$t.merge.log" 2>&1) ||
    echo "fuzz.sh: merging $t failed, see $work/$t.merge.log" >&2
  after=$(find "$fuzz_dir/corpus" -type f | wc -l)
  status=$(grep -E '^#[0-9]+: cov:' "$work/$t.log" | tail -n 1 || true)
  findings=$(find "$fuzz_dir/regressions" -name "$t-*" -type f | wc -l)
  echo "$t: ${status:-no status line, see $work/$t.log}"
  echo "$t: $((after - before)) inputs merged into the seed corpus; $findings failing inputs kept in tests/fuzz/regressions"
done

# The committed corpus stays minimal for both targets: beside the generated seeds (*.xm), only
# the found inputs that each target's merge keeps, starting from the seeds, remain.
found_inputs() { find "$fuzz_dir/corpus" -type f -regextype egrep -regex '.*/[0-9a-f]{40}' "$@"; }
found=$work/found
minimal=$work/minimal
rm -rf "$found" "$minimal"
mkdir -p "$found"
found_inputs -exec mv -t "$found" {} +
total=$(find "$found" -type f | wc -l)
for t in xm_load xm_play; do
  mkdir -p "$minimal/$t"
  cp "$fuzz_dir/corpus"/*.xm "$minimal/$t/"
  if ! "$tree/tests/fuzz/fuzz_$t" -merge=1 -rss_limit_mb=2048 -timeout=10 "$minimal/$t" "$found" \
    >"$work/$t.minimise.log" 2>&1; then
    mv "$found"/* "$fuzz_dir/corpus/"
    echo "fuzz.sh: minimising the corpus for $t failed, see $work/$t.minimise.log; the corpus is as it was" >&2
    exit 1
  fi
done
cp -n "$minimal"/*/* "$fuzz_dir/corpus/"
echo "corpus: $total found inputs minimised to $(found_inputs | wc -l), beside the seeds"
