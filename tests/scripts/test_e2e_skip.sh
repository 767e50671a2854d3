#!/usr/bin/env bash
# The e2e scripts against build roots made for the purpose: with no tree built every script is
# skipped (exit code 77) with its reason, before it starts anything; under CI=true each fails
# instead; and a built program that fails still fails its test rather than skipping it.
set -euo pipefail
e2e=$(cd "$(dirname "$0")/../e2e" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/empty" "$work/broken/release/tools/icon"
printf '#!/bin/sh\nexit 3\n' >"$work/broken/release/tools/icon/zarnex-icon"
chmod +x "$work/broken/release/tools/icon/zarnex-icon"

expect() {  # script, CI value ("" = unset), build root, exit code, pattern of a line of its output
  local rc=0
  env -u CI ${2:+CI=$2} ZARNEX_BUILD_ROOT="$3" timeout 60 bash "$1" >"$work/out" 2>&1 || rc=$?
  if [ $rc -ne "$4" ] || ! grep -qE "$5" "$work/out"; then
    echo "FAIL: $(basename "$1") (CI=$2, root $(basename "$3")): exit code $rc, expected $4 and a line /$5/:"
    sed 's/^/  | /' "$work/out"
    failures=$((failures + 1))
  fi
}

for script in "$e2e"/test_*.sh; do
  expect "$script" "" "$work/empty" 77 '^SKIP: .+ (is missing|not installed|has built)'
  expect "$script" true "$work/empty" 1 '^FAIL: .+ \(CI=true: a test may not skip\)$'
done
expect "$e2e/test_icon.sh" "" "$work/broken" 1 '^FAIL: the generator failed$'

[ $failures -eq 0 ] || exit 1
echo "PASS"
