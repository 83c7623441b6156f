# Turns one resource file into a C++ source holding its bytes, byte for byte.
# Run as: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<c identifier> -P embed_file.cmake
# The output is written to a temporary name and renamed, so an interrupted build
# never leaves a half-written source behind.
if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT OR NOT DEFINED SYMBOL)
  message(FATAL_ERROR "embed_file.cmake needs INPUT, OUTPUT and SYMBOL")
endif()
file(SIZE "${INPUT}" size)
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# An empty file still needs one element; its size stays 0.
if(size EQUAL 0)
  set(bytes "0x00,")
endif()
set(text "// Generated from a resource file at build time. Do not edit.\n#include <cstddef>\n\n")
string(APPEND text "extern const unsigned char ${SYMBOL}_data[];\nextern const std::size_t ${SYMBOL}_size;\n")
string(APPEND text "alignas(16) const unsigned char ${SYMBOL}_data[] = {${bytes}};\n")
string(APPEND text "const std::size_t ${SYMBOL}_size = ${size};\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
