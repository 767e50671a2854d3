# The Debian mirror this machine's apt already uses, read from its own source lists (the
# one-line sources.list format and the deb822 .sources format). Source this file.

# debian_mirror APT_DIR CODENAME: prints the URI of the first enabled "deb" source whose suite
# is exactly CODENAME (the main archive, not its security or updates suites), looking in
# APT_DIR/sources.list, then APT_DIR/sources.list.d/*.list and *.sources. Returns 1, printing
# nothing, when there is none.
debian_mirror() {
  local dir=$1 codename=$2 file uri
  local files=("$dir/sources.list")
  for file in "$dir"/sources.list.d/*.list "$dir"/sources.list.d/*.sources; do files+=("$file"); done
  for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    case $file in
      *.sources) uri=$(mirror_from_deb822 "$codename" <"$file") ;;
      *) uri=$(mirror_from_one_line "$codename" <"$file") ;;
    esac
    if [ -n "$uri" ]; then
      printf '%s\n' "$uri"
      return 0
    fi
  done
  return 1
}

# "deb [options] URI SUITE COMPONENTS..." per line; options in brackets may hold spaces.
mirror_from_one_line() {  # codename < file
  awk -v want="$1" '
    { sub(/#.*/, ""); gsub(/\[[^]]*\]/, " ") }
    $1 == "deb" && $3 == want { print $2; exit }'
}

# Stanzas of "Field: value" lines, separated by blank lines; a line starting with white space
# continues the field before it.
mirror_from_deb822() {  # codename < file
  awk -v want="$1" '
    function finish(   n, i, t, s, u, isDeb, hasSuite) {
      if (!("uris" in f)) return
      isDeb = 0; hasSuite = 0
      n = split(f["types"], t, /[ \t]+/)
      for (i = 1; i <= n; i++) if (t[i] == "deb") isDeb = 1
      n = split(f["suites"], s, /[ \t]+/)
      for (i = 1; i <= n; i++) if (s[i] == want) hasSuite = 1
      if (tolower(f["enabled"]) == "no" || !isDeb || !hasSuite) return
      split(f["uris"], u, /[ \t]+/)
      print u[1]
      found = 1
      exit
    }
    /^#/ { next }
    /^[ \t]*$/ { finish(); delete f; key = ""; next }
    /^[ \t]/ { if (key != "") f[key] = f[key] " " $0; next }
    {
      key = tolower(substr($0, 1, index($0, ":") - 1))
      value = substr($0, index($0, ":") + 1)
      sub(/^[ \t]+/, "", value)
      f[key] = value
    }
    END { if (!found) finish() }'
}
