// The song rendered offline from the program's own copy, the same way the show loads it.
#include "tools/capture/song_audio.h"

#include "base/platform.h"
#include "music/offline_render.h"
#include "music/xm_loader.h"

#include <algorithm>

using namespace zx;

std::vector<int16_t> renderSongAudio(int64_t firstFrame, int64_t frames) {
    std::vector<int16_t> samples(static_cast<size_t>(std::max<int64_t>(frames, 0)) * 2, 0);
    const ByteSpan song = songBytes();
    Module* module = loadModuleBytes(song.data, song.size);
    Engine engine;
    if (beginOfflineRender(engine, module)) {
        // The engine only plays forwards: render the frames before the range and drop them.
        std::vector<int16_t> skipped(static_cast<size_t>(defaultOutputRate) * 2);
        for (int64_t left = firstFrame; left > 0;) {
            const int64_t n = std::min<int64_t>(left, defaultOutputRate);
            renderFrames(engine, skipped.data(), n);
            left -= n;
        }
        renderFrames(engine, samples.data(), frames);
    }
    freeModule(module);
    return samples;
}
