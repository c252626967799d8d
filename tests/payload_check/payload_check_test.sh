#!/usr/bin/env bash
# The build's check of a payload installer (cmake/read_payload_facts.cmake), run on crafted files:
# each refusal stops with a message naming the problem, and a good installer yields the launcher's
# size read from the archive and the file's SHA-256.
#   payload_check_test.sh <read_payload_facts.cmake> <crafted_installer.nsi>
set -uo pipefail
script=$1
nsi=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/nyxol-payload-check-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A launcher of known size that compresses (so a cut inside the data is a damaged stream), an
# empty one, and a file that is not the launcher.
seq 1 60000 >launcher.bin
launcher_size=$(stat -c %s launcher.bin)
: >empty.bin
echo "read me" >readme.txt

craft() {  # <name> [makensis defines...]
  local name=$1
  shift
  makensis -V1 -DOUTFILE="$work/$name" "$@" "$nsi" >/dev/null || { echo "makensis failed for $name"; exit 1; }
}
craft good.exe -DLAUNCHER="$work/launcher.bin" -DOTHER="$work/readme.txt"
craft none.exe -DOTHER="$work/readme.txt"
craft two.exe -DLAUNCHER="$work/launcher.bin" -DSECOND="$work/launcher.bin"
craft below.exe -DSECOND="$work/launcher.bin" -DOTHER="$work/readme.txt"
craft elsewhere.exe -DMISPLACED="$work/launcher.bin"
craft empty.exe -DLAUNCHER="$work/empty.bin"
craft x86.exe -DTARGET=x86-unicode -DLAUNCHER="$work/launcher.bin"
good_size=$(stat -c %s good.exe)
head -c $((good_size - 2000)) good.exe >truncated.exe   # cut inside the packed data
head -c 40000 good.exe >stub-only.exe                   # cut inside the installer's own program
# Signed with a throwaway certificate made here (never kept), then one byte of the signed part
# changed; and the same signature checked without its root.
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Throwaway payload signer" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1 ||
  { echo "openssl could not make a certificate"; exit 1; }
osslsigncode sign -certs cert.pem -key key.pem -h sha256 -in good.exe -out signed.exe >/dev/null ||
  { echo "osslsigncode could not sign"; exit 1; }
python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[len(b) // 3] ^= 0xff; open(sys.argv[2], "wb").write(b)' \
  signed.exe broken-signature.exe
stub=$(ls /usr/share/nsis/Stubs/lzma-amd64-unicode 2>/dev/null || true)
cp "${stub:-/dev/null}" plain-x64.exe                    # a 64-bit program that is no installer
echo "not a program" >text.exe
: >zero.exe

failures=0
signer_of() { [[ "$1" == signed* ]] && echo "/CN=Throwaway payload signer"; }
# expect <file> <kind> <extra -D or ""> <"ok" or a piece of the refusal>
expect() {
  local file=$1 kind=$2 extra=$3 wanted=$4
  rm -rf out
  local output
  output=$(cmake -DPAYLOAD="$work/$file" -DKIND="$kind" -DOUT_DIR="$work/out" $extra -P "$script" 2>&1)
  local status=$?
  if [ "$wanted" = ok ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL $file: refused, expected to pass:"; echo "$output"; failures=$((failures + 1)); return
    fi
    local size sha
    size=$(cat out/launcher_size.txt)
    sha=$(cat out/sha256.txt)
    if [ "$size" != "$launcher_size" ] || [ "$sha" != "$(sha256sum "$file" | cut -d' ' -f1)" ] ||
       [ "$(cat out/facts.txt)" != "$file $(stat -c %s "$file") $sha" ] ||
       [ "$(cat out/signer.txt)" != "$(signer_of "$file")" ]; then
      echo "FAIL $file: facts size=$size sha=$sha facts=$(cat out/facts.txt)"; failures=$((failures + 1)); return
    fi
  else
    if [ $status -eq 0 ]; then
      echo "FAIL $file: passed, expected the refusal \"$wanted\""; failures=$((failures + 1)); return
    fi
    # CMake wraps long messages: compare with the line breaks and indents folded away.
    local flat
    flat=$(echo "$output" | tr '\n' ' ' | tr -s ' ')
    if [[ "$flat" != *"$wanted"* ]]; then
      echo "FAIL $file: refused without \"$wanted\":"; echo "$output"; failures=$((failures + 1)); return
    fi
    if [ -e out/sha256.txt ]; then
      echo "FAIL $file: refused but wrote facts"; failures=$((failures + 1)); return
    fi
  fi
  echo "ok   $file ($kind${extra:+ $extra}): ${wanted}"
}

expect good.exe nsis "" ok
expect good.exe nsis "-DLAUNCHER_SIZE=$launcher_size" ok
expect good.exe nsis "-DLAUNCHER_SIZE=13005312" "is $launcher_size bytes, not 13005312 as given by hand"
expect good.exe nsis "-DLAUNCHER_SIZE=13MB" "is not a byte count"
expect missing.exe nsis "" "no such file"
expect zero.exe nsis "" "is empty"
expect text.exe nsis "" "is not a Windows executable (no MZ header)"
expect x86.exe nsis "" "not for 64-bit x86 (0x8664)"
expect plain-x64.exe nsis "" "is not an NSIS installer"
expect stub-only.exe nsis "" "is not an NSIS installer"
expect truncated.exe nsis "" "its archive does not test clean"
expect none.exe nsis "" "holds no nyxol-launcher.exe"
expect two.exe nsis "" "holds 2 files named nyxol-launcher.exe (nyxol-launcher.exe, previous/nyxol-launcher.exe)"
expect below.exe nsis "" "holds its nyxol-launcher.exe at previous/nyxol-launcher.exe, not at \$INSTDIR\\nyxol-launcher.exe"
expect elsewhere.exe nsis "" "not at \$INSTDIR\\nyxol-launcher.exe"
expect empty.exe nsis "" "holds an empty nyxol-launcher.exe"
expect good.exe elf "" "is not a Linux executable"
expect signed.exe nsis "-DSIGNATURE_CA=$work/cert.pem" ok
expect broken-signature.exe nsis "-DSIGNATURE_CA=$work/cert.pem" "its Authenticode signature does not verify"
expect signed.exe nsis "" "its Authenticode signature does not verify"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
