# nyxol_payload_facts(<target> <out_dir> <payload> KIND <nsis|elf|any> [LAUNCHER_SIZE <bytes>]
#                     [LAUNCHER_SIZE_FILE <file>] [BYTES <file>] [DEPENDS <targets or files>...])
#
# The build step <target> that checks a payload installer and writes its facts (read_payload_facts.cmake
# says which) into <out_dir>: launcher_size.txt, sha256.txt, facts.txt and signer.txt, and payload.bin, the
# copy of the bytes to embed (BYTES, <payload> unless given). It runs at every build and is keyed
# on the content: a payload replaced by another with an older time (a copy that keeps times, an
# unpacked archive) is noticed as surely as a newer one. Files whose text did not change are left
# alone, so nothing downstream is rebuilt for nothing.
function(nyxol_payload_facts target out_dir payload)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/read_payload_facts.cmake")
  cmake_parse_arguments(PARSE_ARGV 3 FACTS "" "KIND;LAUNCHER_SIZE;LAUNCHER_SIZE_FILE;BYTES"
                        "DEPENDS")
  find_program(NYXOL_SEVEN_ZIP 7zz)
  find_program(NYXOL_OSSLSIGNCODE osslsigncode)
  set(NYXOL_PAYLOAD_CA "" CACHE FILEPATH
      "Certificates that a signed payload's signer chains to, when not the system's")
  set(optional_arguments "")
  if(FACTS_LAUNCHER_SIZE_FILE)
    list(APPEND optional_arguments "-DLAUNCHER_SIZE_FILE=${FACTS_LAUNCHER_SIZE_FILE}")
  endif()
  if(FACTS_BYTES)
    list(APPEND optional_arguments "-DBYTES=${FACTS_BYTES}")
  endif()
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} "-DPAYLOAD=${payload}" "-DKIND=${FACTS_KIND}" "-DOUT_DIR=${out_dir}"
            "-DSEVEN_ZIP=${NYXOL_SEVEN_ZIP}" "-DLAUNCHER_SIZE=${FACTS_LAUNCHER_SIZE}"
            "-DOSSLSIGNCODE=${NYXOL_OSSLSIGNCODE}" "-DSIGNATURE_CA=${NYXOL_PAYLOAD_CA}"
            ${optional_arguments} -P "${script}"
    BYPRODUCTS "${out_dir}/launcher_size.txt" "${out_dir}/sha256.txt" "${out_dir}/facts.txt"
               "${out_dir}/signer.txt" "${out_dir}/payload.bin"
    COMMENT "Checking the payload installer ${payload}"
    VERBATIM)
  set(producers "")
  foreach(dependency IN LISTS FACTS_DEPENDS)
    if(TARGET ${dependency})
      list(APPEND producers ${dependency})
    endif()
  endforeach()
  if(producers)
    add_dependencies(${target} ${producers})
  endif()
endfunction()

# nyxol_payload_blob(<target> <payload> KIND <nsis|elf|any> [LAUNCHER_SIZE <bytes>]
#                    [LAUNCHER_SIZE_FILE <file>] [FACTS_OF <file>] [DEPENDS <targets>...])
#
# A static library defining assets::embedded_payload() with <payload>'s bytes and the facts read
# from it: the setup's own, or a test setup's carrying another payload. FACTS_OF reads the facts
# from another file than the bytes come from: a test setup whose carried block is damaged. The
# bytes embedded are the checked copy in the facts folder, whose SHA-256 the check compares with
# the one it records.
function(nyxol_payload_blob target payload)
  cmake_parse_arguments(PARSE_ARGV 2 BLOB "" "KIND;LAUNCHER_SIZE;LAUNCHER_SIZE_FILE;FACTS_OF"
                        "DEPENDS")
  if(NOT BLOB_FACTS_OF)
    set(BLOB_FACTS_OF "${payload}")
  endif()
  set(facts_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}-facts")
  set(size_arguments "")
  foreach(option LAUNCHER_SIZE LAUNCHER_SIZE_FILE)
    if(BLOB_${option})
      list(APPEND size_arguments ${option} "${BLOB_${option}}")
    endif()
  endforeach()
  nyxol_payload_facts(${target}_facts "${facts_dir}" "${BLOB_FACTS_OF}" KIND ${BLOB_KIND}
                      ${size_arguments} BYTES "${payload}" DEPENDS ${BLOB_DEPENDS})

  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/host/assets/payload/embedded_payload.cpp)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/host)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PRIVATE nyxol_warnings)
  nyxol_embed_file(${target} nyxol::assets::payload_installer_bytes "${facts_dir}/payload.bin"
                   DEPENDS ${target}_facts)
  nyxol_embed_file(${target} nyxol::assets::expected_launcher_size_bytes
                   "${facts_dir}/launcher_size.txt" DEPENDS ${target}_facts)
  nyxol_embed_file(${target} nyxol::assets::payload_sha256_bytes "${facts_dir}/sha256.txt"
                   DEPENDS ${target}_facts)
  set(${target}_FACTS_DIR "${facts_dir}" PARENT_SCOPE)
endfunction()
