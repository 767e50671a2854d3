#!/usr/bin/env bash
# Builds the release, win32 and web trees and packs what each ships into build/packages: the
# Debian packages (zarnex: the show and its tools; libzarnex-xm1: the engine's shared library;
# libzarnex-xm-dev: building on it), the Windows zip and the web page's zip. The Debian packages'
# maintainer is "$DEBFULLNAME <$DEBEMAIL>" when those are set (else ZARNEX_DEB_MAINTAINER, a
# cache variable of the release tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trees=(release win32 web)
ZARNEX_TREES="${trees[*]}" "$root/scripts/build.sh"

out=$root/build/packages
rm -rf "$out"
mkdir -p "$out"
for tree in "${trees[@]}"; do
  echo "== packing $tree"
  (cd "$root" && cpack --preset "$tree") >"$out/cpack-$tree.log" 2>&1 ||
    { cat "$out/cpack-$tree.log" >&2; exit 1; }
  rm "$out/cpack-$tree.log"
done
rm -rf "$out/_CPack_Packages"
for file in "$out"/*; do
  printf '%9d bytes  %s\n' "$(stat -c %s "$file")" "${file#"$root"/}"
done
