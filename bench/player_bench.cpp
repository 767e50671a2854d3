// The player's cost per tick on the show's song: rows, effects, envelopes and voice updates,
// without mixing.
#include "music/module_source.h"
#include "music/music_control.h"
#include "music/player.h"
#include "music/wave_output.h"
#include "music/xm_loader.h"

#include <benchmark/benchmark.h>

static void playTickOnShowSong(benchmark::State& state) {
    usePlatformSong();
    Module* module = loadModule(songResourceId);
    if (module == nullptr || !configureOutput(44100)) {
        state.SkipWithError("no song");
        return;
    }
    beginRendering(module);
    for (auto _ : state) {
        module->tickRoutine(module);
        benchmark::DoNotOptimize(voices[0].stepFrac);
    }
    state.counters["channels"] = module->channelCount;
    freeModule(module);
}
BENCHMARK(playTickOnShowSong);

BENCHMARK_MAIN();
