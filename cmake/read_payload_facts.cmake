# cmake -DPAYLOAD=<file> -DKIND=<nsis|elf|any> -DOUT_DIR=<folder> [-DSEVEN_ZIP=<7zz>]
#       [-DLAUNCHER=<name>] [-DLAUNCHER_SIZE=<bytes>] [-DLAUNCHER_SIZE_FILE=<file>]
#       -P read_payload_facts.cmake
#
# Checks the payload installer the setup is about to carry and writes what the setup needs to know
# of it into OUT_DIR, each file touched only when its text changes:
#   launcher_size.txt  the byte size of the launcher it installs (decimal, no line end)
#   sha256.txt         its SHA-256 (64 lower-case hex digits), checked again before every start
#   facts.txt          "name size sha256" on one line, for the release's bill of materials
#
# KIND nsis: the file must be a 64-bit Windows executable, an NSIS installer whose archive tests
# clean (7-Zip), holding exactly one non-empty LAUNCHER; its size is read from the archive.
# KIND elf: a Linux executable; the launcher size comes from LAUNCHER_SIZE_FILE or LAUNCHER_SIZE.
# KIND any: no check of its form (test payloads); the size as for elf, else 0.
# LAUNCHER_SIZE, when given with an NSIS payload, is a cross-check that must agree.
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

file(SHA256 "${PAYLOAD}" sha256)
get_filename_component(payload_name "${PAYLOAD}" NAME)
file(MAKE_DIRECTORY "${OUT_DIR}")
write_if_changed("${OUT_DIR}/launcher_size.txt" "${launcher_size}")
write_if_changed("${OUT_DIR}/sha256.txt" "${sha256}")
write_if_changed("${OUT_DIR}/facts.txt" "${payload_name} ${payload_size} ${sha256}\n")
