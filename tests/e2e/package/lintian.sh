#!/usr/bin/env bash
# Both Debian packages pass lintian with info and pedantic tags on: no error, no warning.
# Usage: lintian.sh PACKAGES (the folder package.sh leaves them in)
set -euo pipefail
packages=$1
case_name=lintian
suite=package
limit=30
source "$(dirname "$0")/../lib/session.sh"
need_tools lintian

debs=("$packages"/tavistel_*.deb "$packages"/libtavistel-dev_*.deb)
for deb in "${debs[@]}"; do
    [ -f "$deb" ] || fail "no package $deb"
done
# lintian's exit status counts errors only; its warnings are read from the report.
status=0
lintian -I --pedantic --tag-display-limit 0 "${debs[@]}" >"$work/report" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$work/report"; then
    fail "lintian reports (status $status): $(grep -v '^[IPNX]: ' "$work/report" || cat "$work/report")"
fi
echo "package $case_name: ok"
