// Mixer throughput in voice-frames per second: voices on looped samples at steady levels
// (the common case), the same with every step under two frames, and while ramping, in
// 884-frame blocks as the block renderer calls it; each at every width of loop the processor
// has (1: frame by frame, 4: SSE2, 8: AVX2, 16: AVX-512). And the inner loop of each
// interpolation alone (linear, nearest, cubic), one voice's 884-frame passes straight through it.
#include "music/mixer.h"
#include "music/mixer_paths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace zx;

namespace {

struct Voices {
    std::vector<std::vector<int16_t>> data;
    std::vector<Sample> samples;
    Mixer mixer{};

    // Steps from 0.19 frames up by 0.37 (most of them past two frames), or, short, by 0.11 (all
    // of them under two frames, as most of a song's notes are).
    explicit Voices(int count, bool ramping, bool shortSteps = false) : data(count), samples(count) {
        setMixerRate(mixer, defaultOutputRate);
        clearVoices(mixer);
        for (int i = 0; i < count; ++i) {
            const uint32_t length = 2000 + 300 * static_cast<uint32_t>(i);
            data[i].resize(length + 8);
            for (uint32_t k = 0; k < length; ++k)
                data[i][k] = static_cast<int16_t>(12000 * std::sin(k * 0.05 * (i + 1)));
            Sample& s = samples[i];
            s.data = data[i].data();
            s.length = length;
            s.loopType = i % 3 == 2 ? SampleLoop::pingPong : SampleLoop::forward;
            s.loopStart = length / 4;
            s.loopLength = length - length / 4;
            data[i][length] = s.loopType == SampleLoop::forward ? data[i][s.loopStart] : data[i][length - 1];
            Voice& v = mixer.voices[i];
            v.sample = &s;
            v.direction = 1;
            const double step = 0.19 + (shortSteps ? 0.11 * (i % 16) : 0.37 * i);
            v.stepInt = static_cast<uint32_t>(step);
            v.stepFrac = static_cast<uint32_t>((step - std::floor(step)) * 4294967296.0);
            v.targetLeft = v.lastTargetLeft = 40 + i;
            v.targetRight = v.lastTargetRight = 80 - i;
            v.currentLeft = ramping ? 0 : v.targetLeft * 256;
            v.currentRight = ramping ? 0 : v.targetRight * 256;
        }
    }
};

void mix(benchmark::State& state, bool ramping, bool shortSteps = false) {
    const int count = static_cast<int>(state.range(0));
    Voices setup(count, ramping, shortSteps);
    if (state.range(1) != useMixingWidth(setup.mixer, static_cast<int>(state.range(1)))) {
        state.SkipWithError("no loop of this width on this processor");
        return;
    }
    std::vector<float> buffer(2 * 884);
    for (auto _ : state) {
        if (ramping)
            for (int i = 0; i < count; ++i) setup.mixer.voices[i].targetLeft ^= 1;  // a new ramp every block
        mixVoices(setup.mixer, buffer.data(), 884);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["voice-frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 884 * count, benchmark::Counter::kIsRate);
}

void BM_MixSteady(benchmark::State& state) { mix(state, false); }
void BM_MixRamping(benchmark::State& state) { mix(state, true); }
void BM_MixShortSteps(benchmark::State& state) { mix(state, false, true); }

void BM_Convert(benchmark::State& state) {
    std::vector<float> in(2 * 884);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i * 97 % 80000) - 40000.0f;
    std::vector<int16_t> out(in.size());
    for (auto _ : state) {
        convertBlock(out.data(), in.data(), 884);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 884, benchmark::Counter::kIsRate);
}

// One voice's passes over a long sample (guard frames before and after) at a step that is no
// whole number, steady gains, through one interpolation's loop at one width.
void BM_Interpolation(benchmark::State& state) {
    using Loop = uint64_t (*)(int, float*, int, const int16_t*, uint64_t, uint64_t, Gains);
    const Loop loops[] = {mixVoiceFrames, mixVoiceFramesNearest, mixVoiceFramesCubic};
    const Loop loop = loops[state.range(0)];
    const int width = static_cast<int>(state.range(1));
    Mixer mixer{};
    if (width != useMixingWidth(mixer, width)) {
        state.SkipWithError("no loop of this width on this processor");
        return;
    }
    constexpr uint32_t frames = 1 << 16;
    std::vector<int16_t> data(1 + frames + 8);
    for (uint32_t k = 0; k < frames; ++k) data[1 + k] = static_cast<int16_t>(12000 * std::sin(k * 0.05));
    float pairs[2 * steadyPairs];
    for (int k = 0; k < steadyPairs; ++k) {
        pairs[2 * k] = 0.4f;
        pairs[2 * k + 1] = 0.6f;
    }
    const uint64_t step = 0xBB851EB8u;  // 0.73 frames
    uint64_t position = 0;
    std::vector<float> buffer(2 * 884);
    for (auto _ : state) {
        position = loop(width, buffer.data(), 884, data.data() + 1, position, step, Gains{pairs, 0});
        if (position >> 32 >= frames - 1000) position &= 0xFFFFFFFFu;
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["voice-frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 884, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_MixSteady)->ArgsProduct({{1, 8, 16, 64}, {1, 4, 8, 16}})->ArgNames({"voices", "width"});
BENCHMARK(BM_MixRamping)->ArgsProduct({{16}, {4, 8, 16}})->ArgNames({"voices", "width"});
BENCHMARK(BM_Interpolation)
    ->ArgsProduct({{0, 1, 2}, {1, 4, 8, 16}})
    ->ArgNames({"interpolation", "width"});  // 0 linear, 1 nearest, 2 cubic
BENCHMARK(BM_MixShortSteps)->ArgsProduct({{16}, {4, 8, 16}})->ArgNames({"voices", "width"});
BENCHMARK(BM_Convert);
BENCHMARK_MAIN();
