// Copying an engine record.
#include "music/engine.h"

#include <cstring>

namespace zx {

Engine::Engine(const Engine& other) { *this = other; }

Engine& Engine::operator=(const Engine& other) {
    if (this == &other) return *this;
    song = other.song;
    player = other.player;
    mixer = other.mixer;
    blockFrames = other.blockFrames;
    // The mix block may hold frames not handed out yet.
    std::memcpy(mixBlock, other.mixBlock, sizeof mixBlock);
    handedOut = other.handedOut;
    for (Channel& c : player.channels)
        if (c.voice) c.voice = mixer.voices + (c.voice - other.mixer.voices);
    return *this;
}

}  // namespace zx
