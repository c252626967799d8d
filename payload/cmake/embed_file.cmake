# nyxol_embed_file(<target> <function> <file> [DEPENDS <targets>...])
#
# Compiles the bytes of <file> into <target> as one constant block (assembler .incbin: nothing is
# copied at start-up, nothing is generated per byte) and defines the C++ function
#   std::span<const std::byte> <function>();
# (a qualified name such as nyxol::payload::embedded_launcher) that returns it. The object is
# rebuilt whenever <file> changes; DEPENDS names the targets that produce it.

function(nyxol_embed_file target function file)
  cmake_parse_arguments(PARSE_ARGV 3 EMBED "" "" "DEPENDS")
  string(REGEX MATCH "^(.*)::([^:]+)$" qualified "${function}")
  if(qualified)
    set(EMBED_NAMESPACE "${CMAKE_MATCH_1}")
    set(EMBED_FUNCTION "${CMAKE_MATCH_2}")
  else()
    set(EMBED_NAMESPACE "")
    set(EMBED_FUNCTION "${function}")
  endif()
  string(MAKE_C_IDENTIFIER "nyxol_embedded_${function}" EMBED_SYMBOL)
  # The path goes into an assembler string: backslashes and quotes need escaping.
  string(REPLACE "\\" "\\\\\\\\" EMBED_PATH "${file}")
  string(REPLACE "\"" "\\\\\\\"" EMBED_PATH "${EMBED_PATH}")
  # Named after the target too: two targets of one folder may embed different files under the
  # same function name (a setup and its test twin carrying another payload).
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.${EMBED_SYMBOL}.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embedded_bytes.cpp.in ${source} @ONLY)
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${file}")
  if(EMBED_DEPENDS)
    add_dependencies(${target} ${EMBED_DEPENDS})
  endif()
endfunction()
