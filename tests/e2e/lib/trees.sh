# Where the build trees are, and what a test does when one it needs is not built; sourced by
# native.sh and wine.sh. Building one tree (the README's "for one tree") must not turn every test
# that needs another into a failure: such a test is skipped (exit code 77, CTest's
# SKIP_RETURN_CODE) with the reason. Under CI a skip would lose a test quietly, so there it fails.
#
#   zx_skip REASON          reports SKIP: REASON and ends the test (FAIL under CI=true)
#   zx_need PATH [TREE]     skips unless a build tree holds PATH (TREE: by default the folder
#                           under ZARNEX_BUILD_ROOT that PATH lies in)

ZARNEX_SOURCE=${ZARNEX_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
# Not resolved with cd: the folder may not exist yet, which is a skip, not an error.
ZARNEX_BUILD_ROOT=${ZARNEX_BUILD_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build}

# To stderr: it is called inside command substitutions ($(zx_exe ...)), whose output is taken.
zx_skip() {  # reason
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (CI=true: a test may not skip)" >&2
    exit 1
  fi
  echo "SKIP: $*" >&2
  exit 77
}

zx_need() {  # path, [tree]
  [ -e "$1" ] && return 0
  local tree=${2:-} shown=${1#"$ZARNEX_SOURCE"/}
  if [ -z "$tree" ] && [ "${1#"$ZARNEX_BUILD_ROOT"/}" != "$1" ]; then
    tree=${1#"$ZARNEX_BUILD_ROOT"/}
    tree=${tree%%/*}
  fi
  [ -n "$tree" ] || zx_skip "$shown is missing"
  zx_skip "the $tree tree is not built: $shown is missing (cmake --preset $tree && cmake --build --preset $tree)"
}
