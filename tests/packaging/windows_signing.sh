#!/usr/bin/env bash
# Signing the Windows program: with a throwaway self-signed certificate, given as a certificate and key
# or as one PKCS#12 file, each with a password, the program gets an Authenticode SHA-256 signature
# that osslsigncode verifies against that certificate. A wrong password fails loudly and leaves the
# program as it was.
# Usage: windows_signing.sh TONERIA_ANCHOR_EXE
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
sign=$here/../../scripts/sign-windows.sh
work=$(mktemp -d /tmp/toneria-signing.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Toneria Anchor test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout key.pem -out cert.pem -passout pass:sesame >openssl.log 2>&1 ||
  { cat openssl.log; exit 1; }
openssl pkcs12 -export -inkey key.pem -in cert.pem -passin pass:sesame -out signer.p12 -passout pass:opensesame \
  >>openssl.log 2>&1 || { cat openssl.log; exit 1; }

failed=0
verify() {
  local what=$1 file=$2 out
  if ! out=$(osslsigncode verify -CAfile cert.pem -in "$file" 2>&1); then
    echo "$what: the signature does not verify:"
    echo "$out"
    failed=1
    return
  fi
  grep -q "Message digest algorithm *: SHA256" <<<"$out" ||
    { echo "$what: not signed with SHA-256:"; echo "$out"; failed=1; }
  grep -q "Toneria Anchor test signer" <<<"$out" || { echo "$what: the signer is not named"; failed=1; }
}

cp "$exe" by-key.exe
TONERIA_SIGN_CERT=cert.pem TONERIA_SIGN_KEY=key.pem TONERIA_SIGN_PASSWORD=sesame bash "$sign" by-key.exe >/dev/null
verify "certificate and key" by-key.exe

cp "$exe" by-pkcs12.exe
TONERIA_SIGN_PKCS12=signer.p12 TONERIA_SIGN_PASSWORD=opensesame bash "$sign" by-pkcs12.exe >/dev/null
verify "PKCS#12 file" by-pkcs12.exe

# Failures: a wrong password, no certificate at all. Each must end non-zero, say why, and leave the
# program byte for byte as it was, with nothing beside it.
cp "$exe" unsigned.exe
while IFS='|' read -r what env; do
  rc=0
  # shellcheck disable=SC2086  # env holds the case's NAME=VALUE words
  out=$(env -u TONERIA_SIGN_CERT -u TONERIA_SIGN_KEY -u TONERIA_SIGN_PKCS12 -u TONERIA_SIGN_PASSWORD $env \
    bash "$sign" unsigned.exe 2>&1) || rc=$?
  if [ "$rc" = 0 ]; then echo "$what: signing reported success"; failed=1; fi
  [ -n "$out" ] || { echo "$what: nothing says why signing failed"; failed=1; }
  cmp -s "$exe" unsigned.exe || { echo "$what: the program was changed"; failed=1; }
  for left in unsigned.exe.*; do
    [ -e "$left" ] && { echo "$what: $left left beside the program"; failed=1; }
  done
done <<'CASES'
wrong password of the key|TONERIA_SIGN_CERT=cert.pem TONERIA_SIGN_KEY=key.pem TONERIA_SIGN_PASSWORD=wrong
wrong password of the PKCS#12 file|TONERIA_SIGN_PKCS12=signer.p12 TONERIA_SIGN_PASSWORD=wrong
a key without its certificate|TONERIA_SIGN_KEY=key.pem TONERIA_SIGN_PASSWORD=sesame
no certificate|
CASES
if osslsigncode verify -CAfile cert.pem -in unsigned.exe >/dev/null 2>&1; then
  echo "the unsigned program verifies"
  failed=1
fi
exit $failed
