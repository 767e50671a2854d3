#!/usr/bin/env bash
# Builds everything and runs every test (unit, gl, e2e, fuzz smoke runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
cd "$root"
ctest --preset native -j "${ZARNEX_TEST_JOBS:-2}" "$@"
