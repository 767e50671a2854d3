// The block renderer.
#include "music/block_renderer.h"

#include "music/mixer.h"
#include "music/player.h"

#include <algorithm>
#include <cstring>

bool startSong(Engine& engine, const Module* song, int rate) {
    if (!song || rate < 1000 || rate > maxOutputRate) return false;
    engine.song = song;
    engine.blockFrames = (rate * 20 / 1000 + 3) & ~3;
    engine.pcmHandedOut = engine.blockFrames;
    setMixerRate(engine.mixer, rate);
    clearVoices(engine.mixer);
    resetSong(engine);
    return true;
}

void mixSongBlock(Engine& engine, const TickWatch* watch) {
    const int32_t frames = engine.blockFrames;
    float* block = engine.mixBlock;
    std::memset(block, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
    Player& p = engine.player;
    int32_t left = p.samplesLeftInTick;
    int32_t done = 0;
    while (done < frames) {
        if (left <= 0) {
            const bool rowStarts = p.tick == 0;
            playTick(engine);
            if (watch) watch->tickPlayed(watch->context, engine, done, rowStarts);
            // Read after the tick, so a tempo change applies at once; a tick has at least one frame.
            left = std::max(p.samplesPerTick, 1);
        }
        const int32_t n = std::min(left, frames - done);
        mixVoices(engine.mixer, block + 2 * done, n);
        done += n;
        left -= n;
    }
    p.samplesLeftInTick = left;
}

void renderBlock(Engine& engine, int16_t* destination) {
    mixSongBlock(engine);
    convertBlock(destination, engine.mixBlock, engine.blockFrames);
}
