#!/usr/bin/env bash
# The sample record of calls in the headless backend's README is what the program records for
# the run it describes: the lines before its "..." begin the record, the lines after it end it.
# Usage: readme_record.sh TAVISTEL README
set -euo pipefail
program=$1
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "readme_record: $*"
    exit 1
}
# The first code block after the heading "## The record".
sed -n '/^## The record/,/^## /p' "$readme" | sed -n '/^```$/,/^```$/p' | sed '1d;$d' >"$work/sample"
grep -qx '\.\.\.' "$work/sample" || fail "no sample with \"...\" in $readme"
sed '/^\.\.\.$/,$d' "$work/sample" >"$work/head"
sed '1,/^\.\.\.$/d' "$work/sample" >"$work/tail"

TAVISTEL_BACKEND=headless TAVISTEL_HEADLESS_INPUT='2000 key x' \
    TAVISTEL_HEADLESS_CALLS="$work/calls.txt" "$program" /s
head -n "$(wc -l <"$work/head")" "$work/calls.txt" | diff -u "$work/head" - ||
    fail "the record begins otherwise"
tail -n "$(wc -l <"$work/tail")" "$work/calls.txt" | diff -u "$work/tail" - ||
    fail "the record ends otherwise"
echo "readme_record: ok"
