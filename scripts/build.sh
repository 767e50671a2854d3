#!/usr/bin/env bash
# Configures and builds the five trees under build/, one CMake preset each (CMakePresets.json):
# native (tests, ASan/UBSan, clang), release (native show, tools, benchmarks), win32 (the shipped
# zarnex.exe), win64 (for tests) and web (the show as a page). ZARNEX_TREES picks some of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${ZARNEX_JOBS:-$(nproc)}

for tree in ${ZARNEX_TREES:-release native win32 win64 web}; do
  echo "== building $tree"
  # A tree made with another compiler than its preset names has its cache cleared by the first
  # run (CMakeLists.txt); the second starts afresh.
  cmake --preset "$tree" >/dev/null || cmake --preset "$tree" >/dev/null
  cmake --build --preset "$tree" -j "$jobs"
done
