// The block renderer.
#include "music/block_renderer.h"

namespace zx {

bool startSong(Engine& engine, const Module* song, int rate) {
    if (!song || rate < minOutputRate || rate > maxOutputRate) return false;
    engine.song = song;
    engine.blockFrames = blockFramesAt(rate);
    // handedOut equal to blockFrames marks the block as used up, so the first handOutFrames call
    // mixes a block before handing anything out; with 0 it would hand out what mixBlock happened
    // to hold.
    engine.handedOut = engine.blockFrames;
    setMixerRate(engine.mixer, rate);
    clearVoices(engine.mixer);
    resetSong(engine);
    return true;
}

void renderBlock(Engine& engine, int16_t* destination) {
    mixSongBlock(engine, [](int32_t, bool) {});
    convertBlock(destination, engine.mixBlock, engine.blockFrames);
}

}  // namespace zx
