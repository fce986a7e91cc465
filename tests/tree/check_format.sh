#!/usr/bin/env bash
# Checks that every tracked C++ file of the checkout is formatted as .clang-format says, with
# clang-format 14, the version the style was written for (others lay some constructs out
# differently). Templates (*.in) are not C++ until they are configured, and are left out.
# Usage: check_format.sh [CHECKOUT]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

formatter=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null &&
        "$candidate" --version | grep -Eq 'version 14\.'; then
        formatter=$candidate
        break
    fi
done
[ -n "$formatter" ] || { echo "needs clang-format 14 (Debian's clang-format-14)"; exit 1; }

mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp')
[ "${#files[@]}" -gt 0 ] || { echo "no tracked C++ file: not a git checkout?"; exit 1; }
# Every file that differs is named with its first differences.
"$formatter" --dry-run -Werror --style=file "${files[@]}"
