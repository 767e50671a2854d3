// Offline rendering: blocks mixed into the engine's own block, handed out a slice at a time.
#include "music/offline_render.h"

#include "music/block_renderer.h"

#include <algorithm>

namespace zx {

bool beginOfflineRender(Engine& engine, const Module* song, int rate) { return startSong(engine, song, rate); }

void renderFrames(Engine& engine, int16_t* destination, int64_t frames) {
    const int32_t blockFrames = engine.blockFrames;
    while (frames > 0) {
        if (engine.handedOut == blockFrames) {
            mixSongBlock(engine, [](int32_t, bool) {});
            engine.handedOut = 0;
        }
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(frames, blockFrames - engine.handedOut));
        // The conversion is sample by sample: a slice of the block converts as the whole would.
        convertBlock(destination, engine.mixBlock + static_cast<size_t>(engine.handedOut) * 2, n);
        destination += 2 * n;
        engine.handedOut += n;
        frames -= n;
    }
}

}  // namespace zx
