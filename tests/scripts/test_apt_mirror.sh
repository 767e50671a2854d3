#!/usr/bin/env bash
# The setup script's mirror comes from the machine's own apt sources, in either file format;
# security, updates, source-only and disabled entries are passed over, and no mirror at all is
# a failure with nothing printed.
set -euo pipefail
source "$(dirname "$0")/../../scripts/apt_mirror.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # what, apt dir, expected mirror ("" = none)
  local got rc=0
  got=$(debian_mirror "$2" bookworm) || rc=$?
  if [ -z "$3" ] && { [ $rc -eq 0 ] || [ -n "$got" ]; }; then
    echo "FAIL: $1: expected no mirror, got '$got' (rc $rc)"
    failures=$((failures + 1))
  elif [ -n "$3" ] && [ "$got" != "$3" ]; then
    echo "FAIL: $1: expected '$3', got '$got' (rc $rc)"
    failures=$((failures + 1))
  fi
}

apt() {  # name: a fresh apt configuration folder
  mkdir -p "$work/$1/sources.list.d"
  echo "$work/$1"
}

dir=$(apt deb822)
cat >"$dir/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
URIs: file:/srv/security/debian-security
Suites: bookworm-security
Components: main

# a comment between stanzas
Types: deb
Enabled: no
URIs: file:/srv/disabled/debian
Suites: bookworm
Components: main

Types: deb-src deb
URIs: file:/srv/main/debian
  file:/srv/second/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
expect "deb822 .sources" "$dir" file:/srv/main/debian

dir=$(apt deb822-last-line)
printf 'Types: deb\nSuites: bookworm\nURIs: file:/srv/last/debian/' >"$dir/sources.list.d/x.sources"
expect "deb822 stanza at the end of the file without a newline" "$dir" file:/srv/last/debian/

dir=$(apt one-line)
cat >"$dir/sources.list" <<'SOURCES'
# deb file:/srv/commented/debian bookworm main
deb file:/srv/security/debian-security bookworm-security main
deb-src file:/srv/source/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] file:/srv/main/debian bookworm main contrib
deb file:/srv/later/debian bookworm main
SOURCES
expect "one-line sources.list" "$dir" file:/srv/main/debian

dir=$(apt one-line-in-list-d)
echo "deb file:/srv/listd/debian bookworm main" >"$dir/sources.list.d/debian.list"
echo "deb file:/srv/other/debian bullseye main" >"$dir/sources.list"
expect "a .list file in sources.list.d" "$dir" file:/srv/listd/debian

dir=$(apt none)
echo "deb file:/srv/security/debian-security bookworm-security main" >"$dir/sources.list"
printf 'Types: deb\nURIs: file:/srv/updates/debian\nSuites: bookworm-updates\n' >"$dir/sources.list.d/u.sources"
expect "only security and updates suites" "$dir" ""
expect "no apt folder at all" "$work/missing" ""

[ $failures -eq 0 ] || exit 1
echo "PASS"
