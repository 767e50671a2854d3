#!/usr/bin/env bash
# The static engine library defines no global name outside the engine's namespace and the C
# interface's zx_ functions; weak definitions may only be the C++ library's own templates.
set -euo pipefail
archive=$1
strong=$(nm --defined-only -g "$archive" | awk 'NF == 3 && $2 ~ /^[TDBR]$/ {print $3}' |
  grep -vE '^(zx_|_ZN2zx|_ZNK2zx|_ZT[ISV]N2zx|_ZZN2zx|_ZGVZN2zx)' || true)
weak=$(nm --defined-only -g "$archive" | awk 'NF == 3 && $2 ~ /^[WVu]$/ {print $3}' |
  grep -vE '^(_ZNK?2zx|_ZNK?[0-9]+zx_|_ZNK?St|_ZNK?S[abdios]|_ZSt|_ZNK?9__gnu_cxx|_ZTI|_ZTS|DW\.ref\.|__clang_call_terminate$)' || true)
if [ -n "$strong$weak" ]; then
  echo "global names outside the engine's namespace:" >&2
  printf '%s\n' $strong $weak | c++filt >&2
  exit 1
fi
echo "PASS"
