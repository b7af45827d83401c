#!/usr/bin/env bash
# kyr-tool's bash completion offers the commands, each command's options, and edit's operations.
# usage: check_completion.sh COMPLETION-FILE KYR-TOOL
set -uo pipefail
source "$1"
tool=$2
status=0

# The completions of a command line whose last word is being typed.
complete_line() {
  COMP_WORDS=("$tool" "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  _kyr_tool
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local got=$1 want=$2 line=$3
  [ "$got" == "$want" ] || { echo "FAIL: completing '$line': got [$(echo $got)], want [$(echo $want)]"; status=1; }
}

expect "$(complete_line 'ex')" "export" "ex"
expect "$(complete_line 'import-')" "$(printf 'import-3ds\nimport-ase\nimport-mesh')" "import-"
expect "$(complete_line export a.kyr '--a')" "--all-frames" "export a.kyr --a"
expect "$(complete_line add-frames '--')" "$(printf -- '--count\n--insert\n--object')" "add-frames --"
expect "$(complete_line edit a.kyr b.kyr '--sph')" "--spherical" "edit a.kyr b.kyr --sph"
expect "$(complete_line edit a.kyr b.kyr '--selected')" "--selected-only" "edit --selected"
expect "$(complete_line '--v')" "--version" "--v"
all=$(complete_line '')
for c in new info edit render export; do
  grep -qx "$c" <<<"$all" || { echo "FAIL: command $c not offered"; status=1; }
done
[ $status -eq 0 ] && echo "completion offers the commands and options"
exit $status
