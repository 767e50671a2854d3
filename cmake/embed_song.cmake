# Turns the song file into a C++ byte array for the native builds.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR size "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "// Generated from the song file; do not edit.\n#include <cstddef>\nextern const unsigned char embeddedSong[];\nextern const std::size_t embeddedSongSize;\nalignas(16) const unsigned char embeddedSong[${size} + 1] = {${bytes}0};\nconst std::size_t embeddedSongSize = ${size};\n")
