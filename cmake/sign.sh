#!/usr/bin/env bash
# Signs a Windows program file in place with Authenticode, by Debian's osslsigncode, with the
# publisher's certificate and key in a PKCS#12 file:
#     sign.sh PKCS12 TIMESTAMP_URL FILE
# TIMESTAMP_URL names an RFC 3161 time-stamp server, whose time-stamp keeps the signature valid
# after the certificate expires; empty: none. The PKCS#12 file's password comes from the
# environment variable TAVISTEL_SIGN_PASSWORD (none when it is not set): it is handed to
# osslsigncode through a pipe, so that no command line, process list or build log shows it.
set -euo pipefail
[ $# = 3 ] || { echo "usage: sign.sh PKCS12 TIMESTAMP_URL FILE" >&2; exit 2; }
pkcs12=$1
timestamp=$2
file=$3
fail() { echo "sign.sh: $*" >&2; exit 1; }
command -v osslsigncode >/dev/null || fail "osslsigncode is missing: install Debian's osslsigncode"
[ -f "$pkcs12" ] || fail "no PKCS#12 file $pkcs12"
[ -f "$file" ] || fail "no file $file to sign"

signed=$file.signed
trap 'rm -f "$signed"' EXIT
options=(-pkcs12 "$pkcs12" -h sha256 -n "Tavistel Screensaver")
[ -z "$timestamp" ] || options+=(-ts "$timestamp")
osslsigncode sign "${options[@]}" -readpass <(printf '%s' "${TAVISTEL_SIGN_PASSWORD-}") \
    -in "$file" -out "$signed" >/dev/null || fail "$file could not be signed"
mv "$signed" "$file"
