#!/usr/bin/env bash
# Signs a Windows build as a publisher's build is signed, with a throwaway self-signed
# certificate, over copies: Tavistel.scr by cmake/sign.sh, the installer and its uninstaller by
# the build's own makensis command with SIGN. Then checks with osslsigncode verify that all three
# carry a valid signature by that certificate, that the installer carries the signed
# Tavistel.scr, and that the certificate's password shows in none of the files.
# Usage: check_signing.sh BUILD_DIR (build/win32 or build/win64, its target installer made)
set -euo pipefail
build=$(cd "$1" && pwd)
sign=$(cd "$(dirname "$0")/../../cmake" && pwd)/sign.sh
fail() { echo "check_signing: $build: $*"; exit 1; }
for tool in openssl osslsigncode makensis 7zz ninja; do
    command -v "$tool" >/dev/null || fail "needs $tool"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The certificate, for code signing only, and its key in a PKCS#12 file under a password that
# no command line carries.
password=$(openssl rand -hex 16)
subject="Tavistel Test Publisher"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$subject" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null || fail "openssl made no certificate"
openssl pkcs12 -export -inkey "$tmp/key.pem" -in "$tmp/cert.pem" -out "$tmp/cert.p12" \
    -passout fd:3 3<<<"$password" || fail "openssl made no PKCS#12 file"
rm "$tmp/key.pem"
export TAVISTEL_SIGN_PASSWORD=$password

cp "$build/host/Tavistel.scr" "$tmp/Tavistel.scr"
bash "$sign" "$tmp/cert.p12" "" "$tmp/Tavistel.scr"

# The build's makensis command, with the signed copy, another output and SIGN.
setup=$tmp/Tavistel-setup-signed.exe
command=$(ninja -C "$build" -t commands installer | tail -n 1)
grep -q -- '-DSAVER=' <<<"$command" || fail "no makensis command in the target installer"
printf -v sign_define '%q' "-DSIGN=bash '$sign' '$tmp/cert.p12' ''"
command=$(sed -E "s#-DSAVER=[^ ]+#-DSAVER=$tmp/Tavistel.scr#; s#-DOUTFILE=[^ ]+#-DOUTFILE=$setup#" \
    <<<"$command")
command="${command% *} $sign_define ${command##* }"
bash -c "$command" >"$tmp/makensis.txt" 2>&1 || fail "makensis: $(tail -n 5 "$tmp/makensis.txt")"
7zz x -o"$tmp/payload" "$setup" >/dev/null || fail "7-Zip cannot unpack the installer"
carried=$(find "$tmp/payload" -name Tavistel.scr -print -quit)
cmp -s "$carried" "$tmp/Tavistel.scr" || fail "the installer does not carry the signed Tavistel.scr"

for file in "$tmp/Tavistel.scr" "$setup" "$tmp/payload/Uninstall.exe"; do
    name=${file#"$tmp/"}
    osslsigncode verify -CAfile "$tmp/cert.pem" -in "$file" >"$tmp/verify.txt" 2>&1 ||
        fail "$name: $(grep -v '^$' "$tmp/verify.txt" | tail -n 3)"
    grep -q "Signature verification: ok" "$tmp/verify.txt" || fail "$name: no valid signature"
    grep -q "Subject: /CN=$subject" "$tmp/verify.txt" || fail "$name: not signed by $subject"
    ! grep -q -a -F "$password" "$file" || fail "$name carries the password"
done
! grep -q -a -F "$password" "$tmp/makensis.txt" || fail "makensis's output shows the password"
echo "check_signing: $build ok"
