// The song linked into the program (the native programs and the page), as identifier 102.
#include "base/platform.h"
#include "playback/song_source.h"

extern const unsigned char embeddedSong[];
extern const std::size_t embeddedSongSize;

zx::ResourceStream* openPlatformStream(ResourceName name) {
    if (!name.text && name.id == songResourceId) return zx::newResourceStream(embeddedSong, embeddedSongSize);
    return zx::newResourceStream(nullptr, 0);
}
