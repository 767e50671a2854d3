// The song linked into the program (the native programs and the page), as identifier 102.
#include "base/platform.h"
#include "playback/song_source.h"

extern const unsigned char embeddedSong[];
extern const std::size_t embeddedSongSize;

ResourceStream* openPlatformStream(ResourceName name) {
    if (!name.text && name.id == songResourceId) return newResourceStream(embeddedSong, embeddedSongSize);
    return newResourceStream(nullptr, 0);
}
