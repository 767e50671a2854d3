// The block renderer: a song started on an engine record, rendered a block at a time with the
// player's ticks at their exact frame positions between mixer runs. The device's ring, the
// offline renderer and the C interface all fill from it.
#pragma once

#include "music/engine.h"
#include "music/mixer.h"
#include "music/player.h"

#include <algorithm>
#include <cstring>

namespace zx {

// Sets the engine up for rendering at rate and the song at its start; false for a null song
// or a rate outside minOutputRate (below, a block would hold few frames) ... maxOutputRate.
bool startSong(Engine& engine, const Module* song, int rate = defaultOutputRate);

// Mixes one block (blockFrames frames, left then right) into the engine's mix block, on an
// engine whose song was started. watch(frame, rowStarted) hears of each tick played, with the
// frame in the block where it starts (a template, so that a renderer that watches nothing pays
// nothing for it).
template <typename Watch>
void mixSongBlock(Engine& engine, Watch watch) {
    const int32_t frames = engine.blockFrames;
    float* block = engine.mixBlock;
    std::memset(block, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
    PlayState& p = engine.player;
    int32_t left = p.samplesLeftInTick;
    int32_t done = 0;
    while (done < frames) {
        if (left <= 0) {
            const bool rowStarts = p.tick == 0;
            playTick(engine);
            watch(done, rowStarts);
            left = p.tickFrames;
        }
        const int32_t n = std::min(left, frames - done);
        mixVoices(engine.mixer, block + 2 * done, n);
        done += n;
        left -= n;
    }
    p.samplesLeftInTick = left;
}

// Hands out up to frames frames of the mix block, a slice at a time, through hand(source, offset,
// count): mix() mixes the next block (handedOut back to 0) when this one is all handed out, and
// no slice goes beyond left() frames (the end of the song, for a player that ends). Returns the
// frames handed out. The offline renderer and the C interface share this loop.
template <typename Mix, typename Left, typename Hand>
int64_t handOutFrames(Engine& engine, int64_t frames, Mix mix, Left left, Hand hand) {
    int64_t done = 0;
    while (done < frames && left() > 0) {
        if (engine.handedOut == engine.blockFrames) mix();
        const int64_t n = std::min({frames - done, int64_t{engine.blockFrames - engine.handedOut}, left()});
        if (n <= 0) break;
        hand(engine.mixBlock + 2 * static_cast<size_t>(engine.handedOut), done, static_cast<int32_t>(n));
        engine.handedOut += static_cast<int32_t>(n);
        done += n;
    }
    return done;
}

// Mixes one block and converts it to 16-bit PCM in destination.
void renderBlock(Engine& engine, int16_t* destination);

}  // namespace zx
