#!/usr/bin/env bash
# Configures and builds the four trees under build/: native (tests, ASan/UBSan, clang),
# release (native show, tools, benchmarks), win32 (the shipped zarnex.exe), win64 (for tests)
# and web (the show as a page).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${ZARNEX_JOBS:-$(nproc)}

configure() {  # dir, extra cmake arguments...
  local dir=$1
  shift
  if [ ! -f "build/$dir/build.ninja" ]; then
    cmake -S . -B "build/$dir" -G Ninja "$@" >/dev/null
  elif grep -qs '^GTest_DIR:PATH=GTest_DIR-NOTFOUND' "build/$dir/CMakeCache.txt" && pkg-config --exists gtest; then
    # Configured by show.sh before the test packages were installed: pick them up now.
    cmake "build/$dir" >/dev/null
  fi
}

configure native -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZARNEX_SANITIZE=ON -DZARNEX_FUZZ=ON -DZARNEX_BUILD_ROOT="$root/build"
configure release -DCMAKE_BUILD_TYPE=Release
configure win32 -DCMAKE_BUILD_TYPE=Release --toolchain cmake/mingw-i686.cmake
configure win64 -DCMAKE_BUILD_TYPE=Release --toolchain cmake/mingw-x86_64.cmake
configure web -DCMAKE_BUILD_TYPE=Release --toolchain cmake/emscripten.cmake

for dir in ${ZARNEX_TREES:-release native win32 win64 web}; do
  echo "== building $dir"
  ninja -C "build/$dir" -j "$jobs"
done
