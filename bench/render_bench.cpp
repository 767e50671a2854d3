// Whole-song rendering speed as a multiple of real time on one core, through the same block
// renderer the device ring uses: the generated 8- and 16-channel example songs and the
// song linked into the program. Peak memory is reported as the process's maximum RSS.
#include "base/platform.h"
#include "music/offline_render.h"
#include "music/xm_loader.h"
#include "tests/support/example_song.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

using namespace zx;

namespace {

constexpr int64_t secondsPerRun = 60;

void renderMinute(benchmark::State& state, Module* module) {
    if (!module) {
        state.SkipWithError("song did not load");
        return;
    }
    std::vector<int16_t> pcm(2 * defaultOutputRate);
    Engine engine;
    for (auto _ : state) {
        beginOfflineRender(engine, module);
        for (int64_t s = 0; s < secondsPerRun; ++s) renderFrames(engine, pcm.data(), defaultOutputRate);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["x real time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * secondsPerRun, benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak RSS MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RenderExample(benchmark::State& state) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(static_cast<int>(state.range(0)), 4));
    Module* module = loadModuleBytes(bytes.data(), bytes.size());
    renderMinute(state, module);
    freeModule(module);
}

void BM_RenderLinkedSong(benchmark::State& state) {
    const ByteSpan song = songBytes();
    Module* module = loadModuleBytes(song.data, song.size);
    renderMinute(state, module);
    freeModule(module);
}

}  // namespace

BENCHMARK(BM_RenderExample)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderLinkedSong)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
