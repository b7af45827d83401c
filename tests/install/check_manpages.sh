#!/usr/bin/env bash
# The manual pages against the programs: kyr-tool's page names exactly the commands and options
# that `kyr-tool --help` lists, kyr's page the options of `kyr --help`, and man formats both
# pages without a warning.
# usage: check_manpages.sh KYR-TOOL KYR MAN-FOLDER SCD-FOLDER
set -uo pipefail
tool=$1 editor=$2 pages=$3 sources=$4
status=0

fail() { echo "FAIL: $*"; status=1; }

# The same list on both sides, or the differences named.
same() {
  local what=$1 from_program=$2 from_page=$3
  local missing extra
  missing=$(comm -23 <(sort -u <<<"$from_program") <(sort -u <<<"$from_page"))
  extra=$(comm -13 <(sort -u <<<"$from_program") <(sort -u <<<"$from_page"))
  [ -z "$missing" ] || fail "$what the program lists but the page does not: $(echo $missing)"
  [ -z "$extra" ] || fail "$what the page names but the program does not list: $(echo $extra)"
}

help=$("$tool" --help) || fail "kyr-tool --help failed"
page=$(cat "$sources/kyr-tool.1.scd")
same "kyr-tool commands" \
  "$(sed -n 's/^  kyr-tool \([a-z0-9][a-z0-9-]*\) .*/\1/p' <<<"$help")" \
  "$(sed -n '/^# COMMANDS/,/^# /s/^\*\([a-z0-9][a-z0-9-]*\)\* .*/\1/p' <<<"$page")"
same "kyr-tool options" "$(grep -o -- '--[a-z0-9][a-z0-9-]*' <<<"$help")" \
  "$(grep -o -- '--[a-z0-9][a-z0-9-]*' <<<"$page")"

help=$("$editor" --help) || fail "kyr --help failed"
same "kyr options" "$(grep -o -- '--[a-z0-9][a-z0-9-]*' <<<"$help")" \
  "$(grep -o -- '--[a-z0-9][a-z0-9-]*' "$sources/kyr.1.scd")"

for page in "$pages"/kyr.1 "$pages"/kyr-tool.1; do
  [ -s "$page" ] || { fail "$page was not made"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page: $warnings"
done
[ $status -eq 0 ] && echo "manual pages agree with the programs"
exit $status
