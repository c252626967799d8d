# cmake -DINPUT=<file> -DOUTPUT=<file> -P write_file_size.cmake
# Writes the byte size of INPUT as decimal text (no line end) to OUTPUT, touching OUTPUT only
# when the text changes.
file(SIZE "${INPUT}" size)
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT "${previous}" STREQUAL "${size}")
  file(WRITE "${OUTPUT}" "${size}")
endif()
