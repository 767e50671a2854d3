// Offline rendering: blocks mixed into the engine's own block, handed out a slice at a time.
#include "music/offline_render.h"

#include "music/block_renderer.h"

#include <cstdint>

namespace zx {

bool beginOfflineRender(Engine& engine, const Module* song, int rate) { return startSong(engine, song, rate); }

void renderFrames(Engine& engine, int16_t* destination, int64_t frames) {
    const auto mix = [&engine] {
        mixSongBlock(engine, [](int32_t, bool) {});
        engine.handedOut = 0;
    };
    const auto endless = [] { return INT64_MAX; };
    // The conversion is sample by sample: a slice of the block converts as the whole would.
    handOutFrames(engine, frames, mix, endless, [destination](const float* source, int64_t offset, int32_t n) {
        convertBlock(destination + 2 * offset, source, n);
    });
}

}  // namespace zx
