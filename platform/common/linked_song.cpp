// The song linked into the program (the native programs and the page).
#include "base/platform.h"

extern const unsigned char embeddedSong[];
extern const std::size_t embeddedSongSize;

ByteSpan songBytes() { return ByteSpan{embeddedSong, embeddedSongSize}; }
