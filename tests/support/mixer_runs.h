// Runs of the mixer's inner loops at one width, for comparing the widths: every interpolation
// over a sample that spans the whole 16-bit range, forward and backward steps from a fraction of a
// frame to many, fractions that wrap, run lengths around every vector step, steady and ramping
// gains, into one buffer at shifting offsets. Shared by the unit test and the web tree's check.
#pragma once

#include "music/mixer_paths.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mixerRuns {

using zx::Gains;

struct Interpolation {
    const char* name;
    uint64_t (*mix)(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g);
};

inline const Interpolation interpolations[] = {
    {"linear", zx::mixVoiceFrames}, {"nearest", zx::mixVoiceFramesNearest}, {"cubic", zx::mixVoiceFramesCubic}};

// A 32.32 step from frames (negative: backward, as its two's complement).
inline uint64_t stepOf(double frames) { return static_cast<uint64_t>(static_cast<int64_t>(frames * 4294967296.0)); }

// The sums of every run and the positions the runs end at.
using RunResults = std::pair<std::vector<float>, std::vector<uint64_t>>;

inline RunResults mixRuns(const Interpolation& how, int width) {
    constexpr int frames = 16384, longest = 257;
    // One guard frame before the first and eight after the last, as the loader gives them.
    std::vector<int16_t> wave(1 + frames + 8);
    for (int k = 0; k < frames; ++k) wave[1 + k] = static_cast<int16_t>((k * 7919) % 65536 - 32768);
    const int16_t* data = wave.data() + 1;

    std::vector<float> steady(2 * zx::steadyPairs), ramp(2 * (longest + 16));
    for (int k = 0; k < zx::steadyPairs; ++k) {
        steady[2 * k] = 0.3f;
        steady[2 * k + 1] = 0.7f;
    }
    for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = 0.05f + 0.0031f * static_cast<float>(k);

    const double steps[] = {0.19, 1.0, 2.718281828, 0.5000001, 7.3, 1.9999999, 33.7, -0.37, -1.0, -2.5, -7.3};
    const int lengths[] = {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 100, longest};
    RunResults results{std::vector<float>(2 * (longest + 8), 0.25f), {}};
    uint32_t fraction = 0x9E3779B9u;
    int run = 0;
    for (double step : steps) {
        for (int n : lengths) {
            // Forward runs start at frame 0, the first frame the cubic form reads before; backward
            // ones near the end, so that every run stays inside the sample.
            const uint64_t start = (step > 0 ? uint64_t{0} : uint64_t{frames - 8} << 32) | fraction;
            fraction = fraction * 2654435761u + 12345u;
            const Gains g = run % 3 == 1 ? Gains{ramp.data() + 2 * (run % 16), 2} : Gains{steady.data(), 0};
            results.second.push_back(
                how.mix(width, results.first.data() + 2 * (run % 7), n, data, start, stepOf(step), g));
            ++run;
        }
    }
    return results;
}

}  // namespace mixerRuns
