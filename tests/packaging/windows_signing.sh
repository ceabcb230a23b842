#!/usr/bin/env bash
# Signing the Windows program: with a throwaway self-signed certificate, given as a certificate and key
# or as one PKCS#12 file, each with a password, the program gets an Authenticode SHA-256 signature
# that osslsigncode verifies against that certificate; with a time-stamp server (a throwaway RFC 3161
# one on this machine, answered by openssl ts) the signature carries its verified time stamp. A wrong
# password or an unreachable time-stamp server fails loudly and leaves the program as it was.
# Usage: windows_signing.sh TONERIA_ANCHOR_EXE
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
sign=$here/../../scripts/sign-windows.sh
work=$(mktemp -d /tmp/toneria-signing.XXXXXX)
tsa_pid=""
trap '[ -n "$tsa_pid" ] && kill "$tsa_pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Toneria Anchor test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout key.pem -out cert.pem -passout pass:sesame >openssl.log 2>&1 ||
  { cat openssl.log; exit 1; }
openssl pkcs12 -export -inkey key.pem -in cert.pem -passin pass:sesame -out signer.p12 -passout pass:opensesame \
  >>openssl.log 2>&1 || { cat openssl.log; exit 1; }

# The time-stamp authority: its own certificate, and a server that answers each query with openssl ts.
cat >tsa.cnf <<'CNF'
[ req ]
distinguished_name = dn
[ dn ]
[ tsa_ext ]
basicConstraints = critical,CA:false
keyUsage = critical,digitalSignature
extendedKeyUsage = critical,timeStamping
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = ./tsa.serial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
CNF
echo 01 >tsa.serial
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 -subj "/CN=Toneria Anchor test TSA" -config tsa.cnf \
  -extensions tsa_ext -keyout tsa.key -out tsa.crt >>openssl.log 2>&1 || { cat openssl.log; exit 1; }
cat >tsa.py <<'PY'
import http.server, subprocess, sys, tempfile
class Stamp(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.TemporaryDirectory() as t:
            open(f"{t}/q", "wb").write(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile", f"{t}/q",
                            "-signer", "tsa.crt", "-inkey", "tsa.key", "-out", f"{t}/r"],
                           check=True, capture_output=True)
            reply = open(f"{t}/r", "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Stamp)
print(server.server_port, flush=True)
server.serve_forever()
PY
python3 tsa.py >tsa.port 2>tsa.log &
tsa_pid=$!
for _ in $(seq 100); do
  [ -s tsa.port ] && break
  sleep 0.05
done
[ -s tsa.port ] || { echo "the time-stamp server did not start"; cat tsa.log; exit 1; }
tsa_url=http://127.0.0.1:$(cat tsa.port)

failed=0
verify() {
  local what=$1 file=$2 out
  if ! out=$(osslsigncode verify -CAfile cert.pem -TSA-CAfile tsa.crt -in "$file" 2>&1); then
    echo "$what: the signature does not verify:"
    echo "$out"
    failed=1
    return
  fi
  grep -q "Message digest algorithm *: SHA256" <<<"$out" ||
    { echo "$what: not signed with SHA-256:"; echo "$out"; failed=1; }
  grep -q "Toneria Anchor test signer" <<<"$out" || { echo "$what: the signer is not named"; failed=1; }
  if [ "${3:-}" = stamped ]; then
    grep -q "Timestamp Server Signature verification: ok" <<<"$out" ||
      { echo "$what: no verified time stamp:"; echo "$out"; failed=1; }
  fi
}

cp "$exe" by-key.exe
TONERIA_SIGN_CERT=cert.pem TONERIA_SIGN_KEY=key.pem TONERIA_SIGN_PASSWORD=sesame bash "$sign" by-key.exe >/dev/null
verify "certificate and key" by-key.exe

cp "$exe" by-pkcs12.exe
TONERIA_SIGN_PKCS12=signer.p12 TONERIA_SIGN_PASSWORD=opensesame bash "$sign" by-pkcs12.exe >/dev/null
verify "PKCS#12 file" by-pkcs12.exe

cp "$exe" stamped.exe
TONERIA_SIGN_PKCS12=signer.p12 TONERIA_SIGN_PASSWORD=opensesame TONERIA_SIGN_TIMESTAMP_URL=$tsa_url \
  bash "$sign" stamped.exe >/dev/null
verify "time-stamped" stamped.exe stamped

# Failures: a wrong password, a time-stamp server nobody answers at, no certificate at all. Each must end non-zero, say why, and leave the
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
a time-stamp server that is not there|TONERIA_SIGN_PKCS12=signer.p12 TONERIA_SIGN_PASSWORD=opensesame TONERIA_SIGN_TIMESTAMP_URL=http://127.0.0.1:9
no certificate|
CASES
if osslsigncode verify -CAfile cert.pem -in unsigned.exe >/dev/null 2>&1; then
  echo "the unsigned program verifies"
  failed=1
fi
exit $failed
