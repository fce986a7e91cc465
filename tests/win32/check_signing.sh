#!/usr/bin/env bash
# Signs a Windows build as a publisher's build is signed, with a throwaway self-signed
# certificate and a time-stamp server of its own on the loopback (timestamp_server.py), over
# copies: Tavistel.scr by cmake/sign.sh, the installer and its uninstaller by the build's own
# makensis command with SIGN. Then checks with osslsigncode verify that all three carry a valid
# signature by that certificate with a valid time-stamp of that server, that the installer
# carries the signed Tavistel.scr, and that the certificate's password shows in none of the
# files.
# Usage: check_signing.sh BUILD_DIR (build/win32 or build/win64, its target installer made)
set -euo pipefail
build=$(cd "$1" && pwd)
sign=$(cd "$(dirname "$0")/../../cmake" && pwd)/sign.sh
fail() { echo "check_signing: $build: $*"; exit 1; }
for tool in openssl osslsigncode makensis 7zz ninja python3; do
    command -v "$tool" >/dev/null || fail "needs $tool"
done
tmp=$(mktemp -d)
server_pid=""
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null; rm -rf "$tmp"' EXIT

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

# The time-stamp server: its own certificate, for time-stamping only.
stamper="Tavistel Test Time-stamps"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$stamper" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=critical,timeStamping" \
    -keyout "$tmp/tsa.key" -out "$tmp/tsa.pem" 2>/dev/null || fail "openssl made no server certificate"
echo 01 >"$tmp/tsa.serial"
cat >"$tmp/tsa.cnf" <<CONFIG
[ tsa ]
default_tsa = stamper
[ stamper ]
serial = $tmp/tsa.serial
signer_cert = $tmp/tsa.pem
signer_key = $tmp/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
CONFIG
coproc SERVER { exec python3 "$(dirname "$0")/timestamp_server.py" "$tmp/tsa.cnf"; }
server_pid=$SERVER_PID
port=""
read -r -t 30 port <&"${SERVER[0]}" || fail "the time-stamp server did not start"
timestamp=http://127.0.0.1:$port

cp "$build/host/Tavistel.scr" "$tmp/Tavistel.scr"
bash "$sign" "$tmp/cert.p12" "$timestamp" "$tmp/Tavistel.scr"

# The build's makensis command, with the signed copy, another output and SIGN.
setup=$tmp/Tavistel-setup-signed.exe
command=$(ninja -C "$build" -t commands installer | tail -n 1)
grep -q -- '-DSAVER=' <<<"$command" || fail "no makensis command in the target installer"
printf -v sign_define '%q' "-DSIGN=bash '$sign' '$tmp/cert.p12' '$timestamp'"
command=$(sed -E "s#-DSAVER=[^ ]+#-DSAVER=$tmp/Tavistel.scr#; s#-DOUTFILE=[^ ]+#-DOUTFILE=$setup#" \
    <<<"$command")
command="${command% *} $sign_define ${command##* }"
bash -c "$command" >"$tmp/makensis.txt" 2>&1 || fail "makensis: $(tail -n 5 "$tmp/makensis.txt")"
7zz x -o"$tmp/payload" "$setup" >/dev/null || fail "7-Zip cannot unpack the installer"
carried=$(find "$tmp/payload" -name Tavistel.scr -print -quit)
cmp -s "$carried" "$tmp/Tavistel.scr" || fail "the installer does not carry the signed Tavistel.scr"

for file in "$tmp/Tavistel.scr" "$setup" "$tmp/payload/Uninstall.exe"; do
    name=${file#"$tmp/"}
    osslsigncode verify -CAfile "$tmp/cert.pem" -TSA-CAfile "$tmp/tsa.pem" -in "$file" \
        >"$tmp/verify.txt" 2>&1 ||
        fail "$name: $(grep -v '^$' "$tmp/verify.txt" | tail -n 3)"
    grep -q "Signature verification: ok" "$tmp/verify.txt" || fail "$name: no valid signature"
    grep -q "Subject: /CN=$subject" "$tmp/verify.txt" || fail "$name: not signed by $subject"
    grep -q "Timestamp Server Signature verification: ok" "$tmp/verify.txt" &&
        grep -q "Issuer: /CN=$stamper" "$tmp/verify.txt" || fail "$name: no valid time-stamp"
    ! grep -q -a -F "$password" "$file" || fail "$name carries the password"
done
! grep -q -a -F "$password" "$tmp/makensis.txt" || fail "makensis's output shows the password"
echo "check_signing: $build ok"
