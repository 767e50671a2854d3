// Fuzz target: any bytes through the loader, then two seconds rendered through the block
// renderer (player, voices, mixer, conversion).
#include "music/module_source.h"
#include "music/offline_render.h"
#include "music/xm_loader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useMemorySong(data, size);
    Module* module = loadModule("fuzz");
    if (!module) return 0;
    constexpr int64_t frames = 2 * 44100;
    static std::vector<int16_t> pcm(2 * frames);
    if (beginOfflineRender(module)) renderFrames(pcm.data(), frames);
    freeModule(module);
    return 0;
}
