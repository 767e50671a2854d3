#!/usr/bin/env bash
# Configures and builds the four trees under build/: native (tests, ASan/UBSan, clang),
# release (native show, tools, benchmarks), win32 (the shipped zarnex.exe), win64 (for tests)
# and web (the show as a page).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${ZARNEX_JOBS:-$(nproc)}

# The compiler a toolchain file names, when it names one ("" otherwise).
toolchain_compiler() {  # cmake arguments...
  local arg next=0
  for arg in "$@"; do
    if [ $next -eq 1 ]; then
      sed -n 's/^set(CMAKE_CXX_COMPILER \([^ )]*\)).*/\1/p' "$arg"
      return
    fi
    if [ "$arg" = --toolchain ]; then next=1; fi
  done
}

configure() {  # dir, extra cmake arguments...
  local dir=$1
  shift
  # CMake keeps the compiler a tree was first configured with: a tree made before its toolchain
  # file named another compiler would go on building with the old one, so it starts again.
  local compiler
  compiler=$(toolchain_compiler "$@")
  if [ -n "$compiler" ] && [ -f "build/$dir/build.ninja" ] &&
    ! grep -qs "set(CMAKE_CXX_COMPILER \".*/$compiler\")" "build/$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake; then
    echo "== build/$dir was configured with another compiler than $compiler: configuring it again"
    rm -rf "build/$dir"
  fi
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
