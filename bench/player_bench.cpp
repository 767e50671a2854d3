// The player's cost per tick on the show's song: rows, effects, envelopes and voice updates,
// without mixing.
#include "music/block_renderer.h"
#include "base/platform.h"
#include "music/player.h"
#include "music/xm_loader.h"

#include <benchmark/benchmark.h>

using namespace zx;

static void playTickOnShowSong(benchmark::State& state) {
    const ByteSpan song = songBytes();
    Module* module = loadModuleBytes(song.data, song.size);
    Engine engine;
    if (!startSong(engine, module)) {
        state.SkipWithError("no song");
        return;
    }
    for (auto _ : state) {
        playTick(engine);
        benchmark::DoNotOptimize(engine.mixer.voices[0].stepFrac);
    }
    state.counters["channels"] = module->channelCount;
    freeModule(module);
}
BENCHMARK(playTickOnShowSong);

BENCHMARK_MAIN();
