#!/usr/bin/env bash
# Signs a Windows program in place: Authenticode with SHA-256, and an RFC 3161 time stamp when a server
# is named, so that the signature stays valid after the certificate expires.
# Usage: sign-windows.sh PROGRAM.exe
# The certificate comes from the environment, either
#   TONERIA_SIGN_CERT and TONERIA_SIGN_KEY  the certificate (chain) and its private key, PEM or DER, or
#   TONERIA_SIGN_PKCS12                     one PKCS#12 file (.pfx, .p12) holding both;
# TONERIA_SIGN_PASSWORD is the key's or the file's password, if it has one (read from a pipe, never put
# on a command line where other users could see it); TONERIA_SIGN_TIMESTAMP_URL an RFC 3161 server.
set -euo pipefail
exe=${1:?usage: sign-windows.sh PROGRAM.exe}
[ -f "$exe" ] || { echo "sign-windows.sh: $exe does not exist" >&2; exit 1; }
command -v osslsigncode >/dev/null ||
  { echo "sign-windows.sh: osslsigncode is not installed (Debian package osslsigncode)" >&2; exit 127; }

args=(sign -h sha256 -n "Toneria Anchor")
if [ -n "${TONERIA_SIGN_PKCS12:-}" ]; then
  [ -r "$TONERIA_SIGN_PKCS12" ] || { echo "sign-windows.sh: cannot read $TONERIA_SIGN_PKCS12" >&2; exit 1; }
  args+=(-pkcs12 "$TONERIA_SIGN_PKCS12")
elif [ -n "${TONERIA_SIGN_CERT:-}" ] && [ -n "${TONERIA_SIGN_KEY:-}" ]; then
  for f in "$TONERIA_SIGN_CERT" "$TONERIA_SIGN_KEY"; do
    [ -r "$f" ] || { echo "sign-windows.sh: cannot read $f" >&2; exit 1; }
  done
  args+=(-certs "$TONERIA_SIGN_CERT" -key "$TONERIA_SIGN_KEY")
else
  echo "sign-windows.sh: set TONERIA_SIGN_PKCS12, or TONERIA_SIGN_CERT and TONERIA_SIGN_KEY" >&2
  exit 1
fi
[ -n "${TONERIA_SIGN_PASSWORD+set}" ] && args+=(-readpass -)
[ -n "${TONERIA_SIGN_TIMESTAMP_URL:-}" ] && args+=(-ts "$TONERIA_SIGN_TIMESTAMP_URL")

# Signed beside the original and moved over it only when signing worked: a failed signing never
# leaves a half-written program, nor an unsigned one that looks done.
signed=$(mktemp "$exe.signing.XXXXXX")
trap 'rm -f "$signed"' EXIT
rm -f "$signed"
if ! printf '%s' "${TONERIA_SIGN_PASSWORD:-}" | osslsigncode "${args[@]}" -in "$exe" -out "$signed" >"$signed.log" 2>&1; then
  echo "sign-windows.sh: osslsigncode could not sign $exe:" >&2
  cat "$signed.log" >&2
  rm -f "$signed.log"
  exit 1
fi
rm -f "$signed.log"
chmod --reference="$exe" "$signed"
mv "$signed" "$exe"
echo "signed $exe${TONERIA_SIGN_TIMESTAMP_URL:+, time-stamped by $TONERIA_SIGN_TIMESTAMP_URL}"
