// Offline rendering: blocks rendered into the engine's own block, handed out frame by frame.
#include "music/offline_render.h"

#include "music/block_renderer.h"

#include <algorithm>
#include <cstring>

bool beginOfflineRender(Engine& engine, const Module* song, int rate) { return startSong(engine, song, rate); }

void renderFrames(Engine& engine, int16_t* destination, int64_t frames) {
    const int32_t blockFrames = engine.blockFrames;
    while (frames > 0) {
        if (engine.pcmHandedOut == blockFrames) {
            renderBlock(engine, engine.pcmBlock);
            engine.pcmHandedOut = 0;
        }
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(frames, blockFrames - engine.pcmHandedOut));
        const int16_t* source = engine.pcmBlock + static_cast<size_t>(engine.pcmHandedOut) * 2;
        std::memcpy(destination, source, static_cast<size_t>(n) * 2 * sizeof(int16_t));
        destination += 2 * n;
        engine.pcmHandedOut += n;
        frames -= n;
    }
}
