// The mixer's inner loops at each vector width: one voice's interpolated frames added into a
// stereo float buffer (SSE2 or WebAssembly SIMD, AVX2, AVX-512), beside the frame-by-frame form
// that each of them must equal value for value; and the conversion to 16-bit PCM at its widths.
#pragma once

#include <cstdint>

namespace zx {

// The gains of a pass, (left, right) for each frame: a ramp's, worked out before its frames are
// mixed by adding the steps in frame order (stride 2), or one steady pair (stride 0), which the
// nearest and cubic loops read repeated over the widest vector step (steadyPairs of it). Every
// width of loop multiplies by exactly the gains the frame-by-frame loop uses.
struct Gains {
    const float* pairs;
    int stride;
    const float* at(int frame) const { return pairs + stride * frame; }
};
constexpr int steadyPairs = 16;

// Adds n frames of a sample, interpolated from the 32.32 position in steps of delta and scaled by
// the gains, into out (left, right per frame) at width 1, 4, 8 or 16 (as useMixingWidth chose);
// returns the position after them. Every width gives the same sums.
uint64_t mixVoiceFrames(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g);
// The same with the frame at the position's integer part (no interpolation).
uint64_t mixVoiceFramesNearest(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta,
                               Gains g);
// The same with a cubic spline through data[i - 1] ... data[i + 2] (reads one frame before the position).
uint64_t mixVoiceFramesCubic(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta,
                             Gains g);

// A volume ramp's gains: n + 1 pairs into pairs (room for n + rampSlack), the first (left, right),
// each next one the one before plus (stepLeft, stepRight) in float, as a frame-by-frame loop adds
// them. Width 16 gives the same values without waiting on each addition in turn.
constexpr int rampSlack = 8;
void rampGains(int width, float* pairs, int n, float left, float right, float stepLeft, float stepRight);

}  // namespace zx
