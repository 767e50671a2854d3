// Fuzz target: any bytes through the loader, then rendered block by block through the block
// renderer (player, voices, mixer, conversion) for a bounded number of ticks: enough for rows,
// pattern breaks and envelopes to run, few enough for thousands of runs a second.
#include "music/module_source.h"
#include "music/offline_render.h"
#include "music/xm_loader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
constexpr int maxTicks = 96;
// A slow tempo stretches ticks: at the lowest one 96 ticks take about 8 s, so blocks are bounded too.
constexpr int maxBlocks = 50;
// A low output rate mixes a fifth of the frames per tick through the same code (the rate only
// scales the tick length and the sample steps), leaving more of each run to the player.
constexpr int fuzzRate = 8000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useMemorySong(data, size);
    Module* module = loadModule("fuzz");
    if (!module) return 0;
    static Engine engine;
    static std::vector<int16_t> pcm;
    if (beginOfflineRender(engine, module, fuzzRate)) {
        pcm.resize(2 * static_cast<size_t>(engine.blockFrames));
        for (int block = 0; block < maxBlocks && engine.player.pass.ticks < maxTicks; ++block)
            renderFrames(engine, pcm.data(), engine.blockFrames);
    }
    freeModule(module);
    return 0;
}
