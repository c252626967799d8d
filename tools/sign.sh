#!/usr/bin/env bash
# Signs a Windows executable in place with Authenticode (osslsigncode), SHA-256 digests throughout.
#   sign.sh <file.exe>
# The signer comes from the environment (the Makefile passes its variables of the same names on):
#   SIGN_CERT            the certificate chain (PEM or DER), always
#   SIGN_KEY             its private key file (PEM or DER); SIGN_KEY_PASSWORD_FILE for an encrypted one
#   or, for a key on a hardware token:
#   SIGN_PKCS11_MODULE   the token's PKCS#11 library (e.g. /usr/lib/x86_64-linux-gnu/opensc-pkcs11.so)
#   SIGN_PKCS11_KEY      the key's PKCS#11 URI (e.g. "pkcs11:token=Halvorn;object=codesign")
#   SIGN_TIMESTAMP_URL   an RFC 3161 time-stamp server (optional, recommended: the signature then
#                        stays valid after the certificate expires)
# Without a time-stamp server the signing time is SOURCE_DATE_EPOCH (the commit's time), so that
# signing the same executable with the same key gives the same bytes.
set -euo pipefail
file=${1:?usage: sign.sh <file.exe>}
[ -f "$file" ] || { echo "sign: no such file: $file" >&2; exit 1; }
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is missing; run make bootstrap" >&2; exit 1; }
if [ -z "${SIGN_CERT:-}" ]; then
  echo "sign: SIGN_CERT (the certificate chain) is not set; see tools/sign.sh" >&2
  exit 1
fi

signer=(-certs "$SIGN_CERT")
if [ -n "${SIGN_PKCS11_MODULE:-}" ]; then
  [ -n "${SIGN_PKCS11_KEY:-}" ] || { echo "sign: SIGN_PKCS11_KEY (the key's PKCS#11 URI) is not set" >&2; exit 1; }
  signer+=(-pkcs11module "$SIGN_PKCS11_MODULE" -key "$SIGN_PKCS11_KEY")
elif [ -n "${SIGN_KEY:-}" ]; then
  signer+=(-key "$SIGN_KEY")
  [ -n "${SIGN_KEY_PASSWORD_FILE:-}" ] && signer+=(-readpass "$SIGN_KEY_PASSWORD_FILE")
else
  echo "sign: neither SIGN_KEY nor SIGN_PKCS11_MODULE is set; see tools/sign.sh" >&2
  exit 1
fi

if [ -n "${SIGN_TIMESTAMP_URL:-}" ]; then
  stamp=(-ts "$SIGN_TIMESTAMP_URL")
else
  stamp=(-time "${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")
fi

unsigned=$(mktemp "$(dirname "$file")/.unsigned-XXXXXX")
signed=$(mktemp "$(dirname "$file")/.signing-XXXXXX")
trap 'rm -f "$unsigned" "$signed"' EXIT
# Signing again (a second `make sign`) replaces the signature rather than adding to it.
if ! osslsigncode remove-signature -in "$file" -out "$unsigned" >/dev/null 2>&1; then
  cp "$file" "$unsigned"
fi
rm -f "$signed"
osslsigncode sign "${signer[@]}" -h sha256 -n "NyxolLauncher Setup" "${stamp[@]}" \
  -in "$unsigned" -out "$signed" >/dev/null
mv -f "$signed" "$file"
echo "signed $file"
