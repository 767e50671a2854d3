#!/usr/bin/env bash
# Configures and builds the five trees under build/, one CMake preset each (CMakePresets.json):
# native (tests, ASan/UBSan, clang), release (native show, tools, benchmarks), win32 (the shipped
# zarnex.exe), win64 (for tests) and web (the show as a page). ZARNEX_TREES picks some of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${ZARNEX_JOBS:-$(nproc)}

# Prints --fresh when the tree was configured with another compiler than its toolchain file names.
fresh_option() {  # tree
  local cache=build/$1/CMakeCache.txt toolchain wanted used
  toolchain=$(python3 -c 'import json, sys
presets = {p["name"]: p for p in json.load(open("CMakePresets.json"))["configurePresets"]}
print(presets[sys.argv[1]].get("toolchainFile", "").replace("${sourceDir}/", ""))' "$1")
  [ -f "$cache" ] && [ -n "$toolchain" ] || return 0
  wanted=$(sed -n 's/^set(ZARNEX_TOOLCHAIN_CXX \(.*\))$/\1/p' "$toolchain")
  used=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "build/$1"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null | head -1)
  [ -z "$wanted" ] || [ -z "$used" ] || [ "$(basename "$used")" = "$wanted" ] || echo --fresh
}

for tree in ${ZARNEX_TREES:-release native win32 win64 web}; do
  echo "== building $tree"
  # shellcheck disable=SC2046  # no option, or one word
  cmake --preset "$tree" $(fresh_option "$tree") >/dev/null
  cmake --build --preset "$tree" -j "$jobs"
done
