#!/usr/bin/env bash
# One case of a GoogleTest program that runs through an emulator (wine): the command that
# CTest's discovery gives each case, and the one that lists them.
# Usage: gtest_case.sh EMULATOR... -- PROGRAM ARGUMENT...
# With --gtest_filter=NAME among the arguments, reports the case from the batch that
# gtest_batch.py ran (PROGRAM.cases/NAME) when that is newer than the program; anything else,
# or a case without a fresh result, runs through the emulator as it is. The emulator's output
# goes through files: a process that wine starts for its session can outlive the program,
# and CTest would wait for it to close a pipe of CTest's.
set -uo pipefail
emulator=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    emulator+=("$1")
    shift
done
[ "$#" -ge 2 ] || { echo "usage: gtest_case.sh EMULATOR... -- PROGRAM ARGUMENT..."; exit 2; }
program=$2
shift 2

name=""
for argument in "$@"; do
    case "$argument" in --gtest_filter=*) name=${argument#--gtest_filter=} ;; esac
done
name=${name//\%/%25}
result="$program.cases/${name//\//%2F}"
if [ -n "$name" ] && [ "$result" -nt "$program" ]; then
    { read -r outcome && cat; } <"$result"
    [ "$outcome" != failed ]
    exit
fi

output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
status=0
"${emulator[@]}" "$program" "$@" </dev/null >"$output" 2>"$errors" || status=$?
cat "$output"
cat "$errors" >&2
exit "$status"
