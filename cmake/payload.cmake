# nyxol_payload_facts(<out_dir> <payload> KIND <nsis|elf|any> [LAUNCHER_SIZE <bytes>]
#                     [LAUNCHER_SIZE_FILE <file>] [DEPENDS <targets or files>...])
#
# The build step that checks a payload installer and writes its facts (read_payload_facts.cmake
# says which) into <out_dir>: launcher_size.txt, sha256.txt and facts.txt. It runs again whenever
# the payload changes, so a size or digest can never be stale; files whose text did not change are
# left alone, so nothing downstream is rebuilt for nothing.
function(nyxol_payload_facts out_dir payload)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/read_payload_facts.cmake")
  cmake_parse_arguments(PARSE_ARGV 2 FACTS "" "KIND;LAUNCHER_SIZE;LAUNCHER_SIZE_FILE" "DEPENDS")
  find_program(NYXOL_SEVEN_ZIP 7zz)
  set(stamp "${out_dir}/checked.stamp")
  set(size_file_argument "")
  if(FACTS_LAUNCHER_SIZE_FILE)
    set(size_file_argument "-DLAUNCHER_SIZE_FILE=${FACTS_LAUNCHER_SIZE_FILE}")
  endif()
  add_custom_command(
    OUTPUT "${stamp}" "${out_dir}/launcher_size.txt" "${out_dir}/sha256.txt" "${out_dir}/facts.txt"
    COMMAND ${CMAKE_COMMAND} "-DPAYLOAD=${payload}" "-DKIND=${FACTS_KIND}" "-DOUT_DIR=${out_dir}"
            "-DSEVEN_ZIP=${NYXOL_SEVEN_ZIP}" "-DLAUNCHER_SIZE=${FACTS_LAUNCHER_SIZE}"
            ${size_file_argument} -P "${script}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS "${payload}" "${script}" ${FACTS_LAUNCHER_SIZE_FILE} ${FACTS_DEPENDS}
    COMMENT "Checking the payload installer ${payload}"
    VERBATIM)
endfunction()

# nyxol_payload_blob(<target> <payload> KIND <nsis|elf|any> [LAUNCHER_SIZE <bytes>]
#                    [LAUNCHER_SIZE_FILE <file>] [FACTS_OF <file>] [DEPENDS <targets>...])
#
# A static library defining assets::embedded_payload() with <payload>'s bytes and the facts read
# from it: the setup's own, or a test setup's carrying another payload. FACTS_OF reads the facts
# from another file than the bytes come from: a test setup whose carried block is damaged.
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
  nyxol_payload_facts("${facts_dir}" "${BLOB_FACTS_OF}" KIND ${BLOB_KIND} ${size_arguments}
                      DEPENDS ${BLOB_DEPENDS})
  add_custom_target(${target}_facts DEPENDS "${facts_dir}/checked.stamp")

  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/host/assets/payload/embedded_payload.cpp)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/host)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PRIVATE nyxol_warnings)
  nyxol_embed_file(${target} nyxol::assets::payload_installer_bytes "${payload}"
                   DEPENDS ${BLOB_DEPENDS})
  nyxol_embed_file(${target} nyxol::assets::expected_launcher_size_bytes
                   "${facts_dir}/launcher_size.txt" DEPENDS ${target}_facts)
  nyxol_embed_file(${target} nyxol::assets::payload_sha256_bytes "${facts_dir}/sha256.txt"
                   DEPENDS ${target}_facts)
  set(${target}_FACTS_DIR "${facts_dir}" PARENT_SCOPE)
endfunction()
