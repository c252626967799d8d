#!/usr/bin/env bash
# `make sign` on the Windows setup with a throwaway certificate made here by openssl (never kept):
# the signature verifies (osslsigncode verify), signing again replaces it and gives the same bytes,
# a changed byte fails the verification, and the signed setup still passes its payload check and
# installs under Wine.
#   sign_test.sh <NyxolLauncherSetup.exe> <tools/sign.sh>
set -uo pipefail
setup=$(realpath "$1")
sign=$(realpath "$2")
source "$(dirname "$0")/../wine/wine_env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/nyxol-sign-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Throwaway NyxolLauncher test signer" -addext "extendedKeyUsage=codeSigning" \
  >/dev/null 2>&1 || { echo "openssl could not make a certificate"; exit 1; }
export SIGN_CERT=$work/cert.pem SIGN_KEY=$work/key.pem SOURCE_DATE_EPOCH=1765670400
unset SIGN_PKCS11_MODULE SIGN_TIMESTAMP_URL

cp "$setup" signed.exe
bash "$sign" signed.exe >/dev/null || fail "signing failed"
verify() { osslsigncode verify -CAfile cert.pem -in "$1" 2>&1; }
output=$(verify signed.exe)
[[ "$output" == *"Signature verification: ok"* ]] || fail "the signature does not verify: $output"
[[ "$output" == *"Number of verified signatures: 1"* ]] || fail "expected one signature: $output"
[[ "$output" == *"sha256"* || "$output" == *"SHA256"* ]] || fail "no SHA-256 digest: $output"

cp signed.exe again.exe
bash "$sign" again.exe >/dev/null || fail "signing a signed setup again failed"
output=$(verify again.exe)
[[ "$output" == *"Number of verified signatures: 1"* ]] || fail "signing again added a signature: $output"
cmp -s signed.exe again.exe || fail "signing again with the same key and time gave other bytes"

cp signed.exe tampered.exe
python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[len(b) // 2] ^= 0xff; open(sys.argv[1], "wb").write(b)' tampered.exe
cmp -s signed.exe tampered.exe && fail "the tampered copy did not change"
verify tampered.exe >/dev/null && fail "a changed byte still verifies"

# The signed setup hands over silently (no web view runtime in a fresh prefix): its payload check
# passes and the stand-in installs the launcher.
export WINEPREFIX=${WINEPREFIX:-$work/prefix}
wine_prefix_ready
# No blanks in the folder: Wine would quote the word, and "/D=" must come unquoted.
folder="C:\\nyxol-signed-test"
"$WINE" "$work/signed.exe" /S "/D=$folder" >/dev/null 2>&1
code=$?
"$WINESERVER" -w
[ $code -eq 0 ] || fail "the signed setup ended with $code"
[ -s "$WINEPREFIX/drive_c/nyxol-signed-test/nyxol-launcher.exe" ] || fail "the signed setup installed no launcher"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "signed, verified, re-signed identically, tamper detected, installed"
