// Offline rendering: fillBlock renders ring blocks, which are handed out frame by frame.
#include "music/offline_render.h"

#include "music/wave_output.h"

#include <algorithm>
#include <cstring>

bool beginOfflineRender(Module* module, int rate) {
    if (!module) return false;
    stopPlayback(module);
    // Each block is handed out before the next is rendered: a ring of one block is enough.
    if (!configureOutput(rate, 1)) return false;
    beginRendering(module);
    offlineBlockOffset = blockFrames;
    return true;
}

void renderFrames(int16_t* destination, int64_t frames) {
    while (frames > 0) {
        if (offlineBlockOffset == blockFrames) {
            offlineBlock = writeBlock;
            fillBlock();
            offlineBlockOffset = 0;
        }
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(frames, blockFrames - offlineBlockOffset));
        const int16_t* source = ring + (static_cast<size_t>(offlineBlock) * blockFrames + offlineBlockOffset) * 2;
        std::memcpy(destination, source, static_cast<size_t>(n) * 2 * sizeof(int16_t));
        destination += 2 * n;
        offlineBlockOffset += n;
        frames -= n;
    }
}

void endOfflineRender(Module* module) { stopPlayback(module); }
