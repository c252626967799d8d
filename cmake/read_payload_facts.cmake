# cmake -DPAYLOAD=<file> -DKIND=<nsis|elf|any> -DOUT_DIR=<folder> [-DSEVEN_ZIP=<7zz>]
#       [-DLAUNCHER=<name>] [-DLAUNCHER_SIZE=<bytes>] [-DLAUNCHER_SIZE_FILE=<file>]
#       [-DBYTES=<file>] [-DOSSLSIGNCODE=<osslsigncode>] [-DSIGNATURE_CA=<certificates>]
#       -P read_payload_facts.cmake
#
# Checks the payload installer the setup is about to carry and writes what the setup needs to know
# of it into OUT_DIR, each file touched only when its text changes:
#   launcher_size.txt  the byte size of the launcher it installs (decimal, no line end)
#   sha256.txt         its SHA-256 (64 lower-case hex digits), checked again before every start
#   facts.txt          "name size sha256" on one line, for the release's bill of materials
#   payload.bin        the bytes the setup embeds: a copy of BYTES (PAYLOAD unless given), whose
#                      SHA-256 must be the one recorded unless BYTES is another file on purpose
#   signer.txt         the subject of the Authenticode signer, empty for an unsigned installer
#   key.txt            what the facts were read from: the payload's SHA-256 and the options
# Everything is keyed on the content: the check runs again when the bytes or the options differ
# from key.txt, whatever the file's time, and not at all otherwise.
#
# KIND nsis: the file must be a 64-bit Windows executable, an NSIS installer whose archive tests
# clean (7-Zip), holding exactly one non-empty LAUNCHER; its size is read from the archive.
# KIND elf: a Linux executable; the launcher size comes from LAUNCHER_SIZE_FILE or LAUNCHER_SIZE.
# KIND any: no check of its form (test payloads); the size as for elf, else 0.
# LAUNCHER_SIZE, when given with an NSIS payload, is a cross-check that must agree.
# An NSIS payload that carries an Authenticode signature must verify (osslsigncode, against the
# system's certificates or SIGNATURE_CA); a signature that does not refuses the build.
# Every refusal stops the build with what is wrong and how to put it right.

function(refuse problem fix)
  message(FATAL_ERROR "payload ${PAYLOAD}: ${problem}.\n  ${fix}")
endfunction()

function(write_if_changed file text)
  if(EXISTS "${file}")
    file(READ "${file}" previous)
    if(previous STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()

# Little-endian number from a hex text of bytes ("3c010000" → 316).
function(little_endian hex out)
  string(LENGTH "${hex}" digits)
  set(value 0)
  math(EXPR last "${digits} - 2")
  foreach(at RANGE ${last} 0 -2)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(check_windows_x64)
  set(fix "The setup carries the launcher's 64-bit Windows installer: build it with makensis and `Target amd64-unicode`.")
  file(READ "${PAYLOAD}" head LIMIT 64 HEX)
  string(LENGTH "${head}" digits)
  if(digits LESS 128 OR NOT head MATCHES "^4d5a")
    refuse("is not a Windows executable (no MZ header)" "${fix}")
  endif()
  string(SUBSTRING "${head}" 120 8 offset_hex)
  little_endian("${offset_hex}" pe_offset)
  file(READ "${PAYLOAD}" pe LIMIT 6 OFFSET ${pe_offset} HEX)
  if(NOT pe MATCHES "^50450000")
    refuse("is not a Windows executable (no PE header)" "${fix}")
  endif()
  string(SUBSTRING "${pe}" 8 4 machine_hex)
  little_endian("${machine_hex}" machine)
  if(NOT machine EQUAL 0x8664)
    math(EXPR machine "${machine}" OUTPUT_FORMAT HEXADECIMAL)
    refuse("is a Windows executable for machine ${machine}, not for 64-bit x86 (0x8664)" "${fix}")
  endif()
endfunction()

# The signer's subject of a verified Authenticode signature, empty for an unsigned file.
function(check_signature out)
  if(NOT OSSLSIGNCODE)
    find_program(OSSLSIGNCODE osslsigncode)
  endif()
  if(NOT OSSLSIGNCODE)
    message(FATAL_ERROR "osslsigncode (Debian package osslsigncode) is needed to verify the payload installer's signature; `make bootstrap` installs it")
  endif()
  set(ca_arguments "")
  if(SIGNATURE_CA)
    set(ca_arguments -CAfile "${SIGNATURE_CA}")
  endif()
  execute_process(COMMAND "${OSSLSIGNCODE}" verify ${ca_arguments} -in "${PAYLOAD}"
                  OUTPUT_VARIABLE verify_output ERROR_VARIABLE verify_errors
                  RESULT_VARIABLE verified)
  set(said "${verify_output}\n${verify_errors}")
  if(said MATCHES "No signature found")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT verified EQUAL 0 OR NOT verify_output MATCHES "Signature verification: ok")
    string(REGEX MATCHALL "[^\n]*(error|mismatch|MISMATCH|Failed|failed)[^\n]*" reasons "${said}")
    list(REMOVE_DUPLICATES reasons)
    list(JOIN reasons "; " reasons)
    refuse("its Authenticode signature does not verify (osslsigncode: ${reasons})"
           "The installer was changed after it was signed, or its signer is not trusted here: take the file as its maker published it (NYXOL_PAYLOAD_CA names the signer's root for a private one).")
  endif()
  string(REGEX MATCH "Signer #0:[ \t\r\n]*Subject: ([^\r\n]*)" subject "${verify_output}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The launcher's size from the NSIS archive, after its type and integrity are checked.
function(read_nsis_launcher_size out)
  if(NOT SEVEN_ZIP)
    find_program(SEVEN_ZIP 7zz)
  endif()
  if(NOT SEVEN_ZIP)
    message(FATAL_ERROR "7zz (Debian package 7zip) is needed to read the payload installer; `make bootstrap` installs it")
  endif()
  execute_process(COMMAND "${SEVEN_ZIP}" l -slt -- "${PAYLOAD}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE listed)
  if(NOT listing MATCHES "\nType = Nsis\n" OR NOT listing MATCHES "\n----------\n")
    string(REGEX MATCH "\nType = ([^\n]*)" type_line "${listing}")
    set(seen "${CMAKE_MATCH_1}")
    if(NOT seen)
      set(seen "not an archive 7-Zip knows")
    endif()
    refuse("is not an NSIS installer (7-Zip reads it as: ${seen})"
           "The setup runs its payload silently with NSIS's switches (/S, /D=): give it the launcher's NSIS-built installer.")
  endif()
  execute_process(COMMAND "${SEVEN_ZIP}" t -- "${PAYLOAD}"
                  OUTPUT_VARIABLE test_output ERROR_VARIABLE test_errors RESULT_VARIABLE tested)
  if(NOT tested EQUAL 0)
    string(REGEX MATCHALL "ERROR: [^\n]*|Unexpected end of archive|Data Error" reasons
           "${test_output}\n${test_errors}")
    list(REMOVE_DUPLICATES reasons)
    list(JOIN reasons "; " reasons)
    refuse("its archive does not test clean (7-Zip: ${reasons})"
           "The file is truncated or damaged: download or build the installer again.")
  endif()
  # One entry per packed file, "Path = $INSTDIR\nyxol-launcher.exe" among its lines. A solid
  # archive lists no sizes, so the launcher is extracted and measured.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n----------\n" ";" parts "${listing}")
  list(REMOVE_AT parts 0)
  string(REPLACE "\n\n" ";" entries "${parts}")
  set(paths "")
  string(TOLOWER "${LAUNCHER}" wanted)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "(^|\n)Path = ([^\n]*)")
      set(path "${CMAKE_MATCH_2}")
      string(REPLACE "\\" "/" slashed "${path}")
      get_filename_component(name "${slashed}" NAME)
      string(TOLOWER "${name}" name)
      if(name STREQUAL wanted)
        list(APPEND paths "${path}")
      endif()
    endif()
  endforeach()
  list(LENGTH paths count)
  if(count EQUAL 0)
    refuse("holds no ${LAUNCHER}"
           "The setup measures and starts ${LAUNCHER} in the install folder: the installer must pack it under that name.")
  elseif(count EQUAL 1)
    # 7-Zip names a file of the install folder itself by its bare name; any other folder shows.
    string(TOLOWER "${paths}" path_lower)
    if(NOT path_lower STREQUAL wanted)
      refuse("holds its ${LAUNCHER} at ${paths}, not at $INSTDIR\\${LAUNCHER}"
             "The setup watches and starts $INSTDIR\\${LAUNCHER} alone: the installer must pack the launcher there.")
    endif()
  elseif(count GREATER 1)
    list(JOIN paths ", " listed)
    refuse("holds ${count} files named ${LAUNCHER} (${listed})"
           "The setup cannot tell which one is the launcher: the installer must pack exactly one.")
  endif()
  set(extracted "${OUT_DIR}/launcher.extracted")
  file(MAKE_DIRECTORY "${OUT_DIR}")
  execute_process(COMMAND "${SEVEN_ZIP}" e -so -- "${PAYLOAD}" "${paths}"
                  OUTPUT_FILE "${extracted}" ERROR_VARIABLE extract_errors
                  RESULT_VARIABLE extract_status)
  file(SIZE "${extracted}" sizes)
  file(REMOVE "${extracted}")
  if(NOT extract_status EQUAL 0)
    refuse("its ${LAUNCHER} could not be extracted (7-Zip: ${extract_errors})"
           "The file is truncated or damaged: download or build the installer again.")
  endif()
  if(sizes EQUAL 0)
    refuse("holds an empty ${LAUNCHER}" "Build the installer again from the launcher's release build.")
  endif()
  set(${out} ${sizes} PARENT_SCOPE)
endfunction()

if(NOT PAYLOAD OR NOT OUT_DIR OR NOT KIND MATCHES "^(nsis|elf|any)$")
  message(FATAL_ERROR "usage: cmake -DPAYLOAD=<file> -DKIND=<nsis|elf|any> -DOUT_DIR=<folder> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT LAUNCHER)
  set(LAUNCHER nyxol-launcher.exe)
endif()
if(NOT EXISTS "${PAYLOAD}" OR IS_DIRECTORY "${PAYLOAD}")
  refuse("no such file" "Give NYXOL_PAYLOAD (make's PAYLOAD) the full path of the installer.")
endif()
if(NOT BYTES)
  set(BYTES "${PAYLOAD}")
endif()
if(NOT EXISTS "${BYTES}" OR IS_DIRECTORY "${BYTES}")
  refuse("the bytes to embed, ${BYTES}, are no file" "Build the payload again.")
endif()
file(SHA256 "${PAYLOAD}" key_sha256)
file(SHA256 "${BYTES}" bytes_sha256)
set(key "${key_sha256} ${bytes_sha256} ${KIND} ${LAUNCHER} ${LAUNCHER_SIZE} ${SIGNATURE_CA}")
if(LAUNCHER_SIZE_FILE AND EXISTS "${LAUNCHER_SIZE_FILE}")
  file(SHA256 "${LAUNCHER_SIZE_FILE}" size_file_sha256)
  string(APPEND key " ${size_file_sha256}")
endif()
set(outputs launcher_size.txt sha256.txt facts.txt signer.txt payload.bin key.txt)
set(signer "")
set(up_to_date TRUE)
foreach(output IN LISTS outputs)
  if(NOT EXISTS "${OUT_DIR}/${output}")
    set(up_to_date FALSE)
  endif()
endforeach()
if(up_to_date)
  file(READ "${OUT_DIR}/key.txt" previous_key)
  if(previous_key STREQUAL key)
    return()
  endif()
endif()
# A new key: nothing of the old facts may survive a refusal below.
file(REMOVE "${OUT_DIR}/key.txt")

file(SIZE "${PAYLOAD}" payload_size)
if(payload_size EQUAL 0)
  refuse("is empty" "Download or build the installer again.")
endif()
if(LAUNCHER_SIZE AND NOT LAUNCHER_SIZE MATCHES "^[0-9]+$")
  refuse("the launcher size given by hand, \"${LAUNCHER_SIZE}\", is not a byte count"
         "Give NYXOL_EXPECTED_LAUNCHER_SIZE (make's LAUNCHER_SIZE) in bytes, or leave it out: it is read from the installer.")
endif()

if(KIND STREQUAL "nsis")
  check_windows_x64()
  check_signature(signer)
  read_nsis_launcher_size(launcher_size)
  if(LAUNCHER_SIZE AND NOT LAUNCHER_SIZE EQUAL launcher_size)
    refuse("its ${LAUNCHER} is ${launcher_size} bytes, not ${LAUNCHER_SIZE} as given by hand"
           "Correct or drop NYXOL_EXPECTED_LAUNCHER_SIZE (make's LAUNCHER_SIZE): the size is read from the installer.")
  endif()
else()
  if(KIND STREQUAL "elf")
    file(READ "${PAYLOAD}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      refuse("is not a Linux executable (no ELF header)"
             "The Linux build runs a native installer with the same switches as the NSIS one.")
    endif()
  endif()
  if(LAUNCHER_SIZE_FILE)
    file(READ "${LAUNCHER_SIZE_FILE}" launcher_size)
  elseif(LAUNCHER_SIZE)
    set(launcher_size ${LAUNCHER_SIZE})
  else()
    if(KIND STREQUAL "elf")
      message(WARNING "payload ${PAYLOAD}: no launcher size given (NYXOL_EXPECTED_LAUNCHER_SIZE); "
                      "the setup will show progress without an estimate")
    endif()
    set(launcher_size 0)
  endif()
endif()

set(sha256 "${key_sha256}")
get_filename_component(payload_name "${PAYLOAD}" NAME)
file(MAKE_DIRECTORY "${OUT_DIR}")
file(COPY_FILE "${BYTES}" "${OUT_DIR}/payload.bin" ONLY_IF_DIFFERENT)
# The copy is what is embedded: its digest must be the one recorded, or the setup would carry
# other bytes than it checks against (a file replaced while the build read it).
file(SHA256 "${OUT_DIR}/payload.bin" embedded_sha256)
if(BYTES STREQUAL PAYLOAD AND NOT embedded_sha256 STREQUAL sha256)
  file(REMOVE "${OUT_DIR}/payload.bin")
  refuse("changed while the build read it (SHA-256 ${sha256}, then ${embedded_sha256})"
         "Build again once the file stays as it is.")
endif()
if(NOT embedded_sha256 STREQUAL bytes_sha256)
  file(REMOVE "${OUT_DIR}/payload.bin")
  refuse("its bytes to embed, ${BYTES}, changed while the build read them" "Build again.")
endif()
write_if_changed("${OUT_DIR}/launcher_size.txt" "${launcher_size}")
write_if_changed("${OUT_DIR}/sha256.txt" "${sha256}")
write_if_changed("${OUT_DIR}/facts.txt" "${payload_name} ${payload_size} ${sha256}\n")
write_if_changed("${OUT_DIR}/signer.txt" "${signer}")
file(WRITE "${OUT_DIR}/key.txt" "${key}")
