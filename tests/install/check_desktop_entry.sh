#!/usr/bin/env bash
# The menu entry: desktop-file-validate takes it, and every MIME type it offers the editor for is
# one the MIME database knows (the editor's own project type, or a type or alias of
# shared-mime-info) whose file names the editor opens: .kyr, or an extension the converter reads
# (`conv.exe -l`).
# usage: check_desktop_entry.sh DESKTOP-ENTRY PROJECT-MIME-XML CONV-EXE [SHARED-MIME-INFO-XML]
set -uo pipefail
entry=$1 own=$2 conv=$3 database=${4:-/usr/share/mime/packages/freedesktop.org.xml}
status=0

fail() { echo "FAIL: $*"; status=1; }

[ -r "$database" ] || { echo "FAIL: no MIME database at $database (package shared-mime-info)"; exit 1; }
problems=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $problems"
[ -z "$problems" ] || fail "desktop-file-validate says: $problems"

extensions=$("$conv" -l) || fail "$conv -l failed"
extensions=" kyr $(tr ' ;,' '\n\n\n' <<<"$extensions" | sed -n 's/^\*\.//p' | tr 'A-Z\n' 'a-z ')"

# The glob patterns of the type `$1` (named by its own name or by an alias) in the file `$2`.
globs() {
  awk -v type="$1" '
    /<mime-type / { inside = 1; match_ = index($0, "type=\"" type "\"") > 0; n = 0 }
    inside && /<alias / && index($0, "type=\"" type "\"") > 0 { match_ = 1 }
    inside && /<glob / { if (match($0, /pattern="[^"]*"/)) g[n++] = substr($0, RSTART + 9, RLENGTH - 10) }
    /<\/mime-type>/ { if (inside && match_) for (i = 0; i < n; i++) print g[i]; inside = 0 }
  ' "$2"
}

types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
[ -n "$types" ] || fail "$entry offers the editor for no MIME type"
for type in $types; do
  patterns=$(globs "$type" "$own"; globs "$type" "$database")
  if [ -z "$patterns" ]; then
    fail "$type is not a MIME type the database knows (with file name patterns)"
    continue
  fi
  opened=""
  for p in $patterns; do
    ext=$(sed -n 's/^\*\.\([A-Za-z0-9]*\)$/\1/p' <<<"$p" | tr 'A-Z' 'a-z')
    [ -n "$ext" ] && [[ "$extensions" == *" $ext "* ]] && opened=yes
  done
  [ -n "$opened" ] || fail "$type ($(echo $patterns)) names no file the editor opens"
done
[ $status -eq 0 ] && echo "the desktop entry's $(wc -w <<<"$types") MIME types are known and opened"
exit $status
