// The software mixer. A voice is rendered in passes: each pass runs up to the next loop
// boundary, the end of a volume ramp or the end of the buffer, so the inner loops need
// no bounds test and no branch on the loop mode (the loader's guard frame covers the
// interpolation's read one frame ahead).
#include "music/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics start from an "undefined" register that its own warning flags.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace zx {

namespace {

constexpr int64_t fixedOne = int64_t{1} << 32;  // 1.0 in 32.32

int64_t positionOf(const Voice& v) {
    return static_cast<int64_t>(static_cast<uint64_t>(v.positionInt) << 32 | v.positionFrac);
}

void storePosition(Voice& v, int64_t position) {
    v.positionInt = static_cast<int32_t>(position >> 32);
    v.positionFrac = static_cast<uint32_t>(position);
}

// Linear interpolation at a 32.32 position; the weight is the fraction's upper 31 bits.
inline float interpolate(const int16_t* data, uint64_t position) {
    const int32_t i = static_cast<int32_t>(position >> 32);
    const float weight =
        static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(position) >> 1)) * (1.0f / 2147483648.0f);
    const float a = data[i];
    return a + weight * (static_cast<float>(data[i + 1]) - a);
}

// The longest volume ramp: 128 frames at 44,100 Hz, at the highest output rate.
constexpr int maxRampFrames = maxOutputRate * 128 / defaultOutputRate;

// The gains of a pass, (left, right) for each frame: a ramp's, worked out before its frames are
// mixed by adding the steps in frame order (stride 2), or one pair repeated over the widest
// vector step (stride 0). Every width of loop multiplies by exactly the gains the frame-by-frame
// loop uses, and the loads are the same for both kinds.
struct Gains {
    const float* pairs;
    int stride;
    const float* at(int frame) const { return pairs + stride * frame; }
};
constexpr int steadyPairs = 16;

#if defined(__SSE2__)
// Four consecutive interpolated frames at once. The frame pair (data[i], data[i + 1]) is one
// 32-bit load, and each float operation is the one interpolate() does, lane by lane, so the
// values are identical. The fractions advance in 32-bit lanes, which wrap exactly as the low
// half of the 64-bit position does.
class FourFrames {
public:
    FourFrames(const int16_t* data, uint64_t position, uint64_t delta)
        : data_(data), position_(position), delta_(delta) {
        const uint32_t f = static_cast<uint32_t>(position), d = static_cast<uint32_t>(delta);
        fractions_ = _mm_setr_epi32(static_cast<int32_t>(f), static_cast<int32_t>(f + d),
                                    static_cast<int32_t>(f + 2 * d), static_cast<int32_t>(f + 3 * d));
        fourSteps_ = _mm_set1_epi32(static_cast<int32_t>(4 * d));
    }

    __m128 next() {
        const __m128i pairs = fourPairs();
        position_ += 4 * delta_;
        const __m128 weights =
            _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions_, 1)), _mm_set1_ps(1.0f / 2147483648.0f));
        fractions_ = _mm_add_epi32(fractions_, fourSteps_);
        const __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16));
        const __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(pairs, 16));
        return _mm_add_ps(a, _mm_mul_ps(weights, _mm_sub_ps(b, a)));
    }

    uint64_t position() const { return position_; }

private:
    __m128i fourPairs() const {
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(pairAt(position_), pairAt(position_ + delta_)),
                                  _mm_unpacklo_epi32(pairAt(position_ + 2 * delta_), pairAt(position_ + 3 * delta_)));
    }

    __m128i pairAt(uint64_t p) const {
        int32_t pair;
        std::memcpy(&pair, data_ + static_cast<int32_t>(p >> 32), sizeof pair);
        return _mm_cvtsi32_si128(pair);
    }

    const int16_t* data_;
    uint64_t position_, delta_;
    __m128i fractions_, fourSteps_;
};

#endif

// One frame at a time: the frames the vector paths leave over.
uint64_t renderFrameByFrame(float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g) {
    for (int k = 0; k < n; ++k, out += 2) {
        const float s = interpolate(data, position);
        position += delta;
        out[0] += s * g.at(k)[0];
        out[1] += s * g.at(k)[1];
    }
    return position;
}

uint64_t renderFour(float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g) {
    int k = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        FourFrames frames(data, position, delta);
        for (; k + 4 <= n; k += 4) {
            const __m128 s = frames.next();
            float* o = out + 2 * k;
            _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(_mm_unpacklo_ps(s, s), _mm_loadu_ps(g.at(k)))));
            _mm_storeu_ps(
                o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_mul_ps(_mm_unpackhi_ps(s, s), _mm_loadu_ps(g.at(k + 2)))));
        }
        position = frames.position();
    }
#endif
    return renderFrameByFrame(out + 2 * k, n - k, data, position, delta, Gains{g.at(k), g.stride});
}

#if defined(__x86_64__)
// Eight frames per step where the processor has AVX2 (chosen at run time): the same operations
// as interpolate() and the narrow loops, lane by lane, so the sums are identical. Each frame
// pair is one 32-bit load; the fractions advance in 32-bit lanes as in FourFrames.
__attribute__((target("avx2"))) uint64_t renderEight(float* out, int n, const int16_t* data, uint64_t position,
                                                     uint64_t delta, Gains g) {
    int k = 0;
    if (n >= 8) {
        const uint32_t f = static_cast<uint32_t>(position), d = static_cast<uint32_t>(delta);
        __m256i fractions = _mm256_setr_epi32(static_cast<int32_t>(f), static_cast<int32_t>(f + d),
                                              static_cast<int32_t>(f + 2 * d), static_cast<int32_t>(f + 3 * d),
                                              static_cast<int32_t>(f + 4 * d), static_cast<int32_t>(f + 5 * d),
                                              static_cast<int32_t>(f + 6 * d), static_cast<int32_t>(f + 7 * d));
        const __m256i eightSteps = _mm256_set1_epi32(static_cast<int32_t>(8 * d));
        const __m256 scale = _mm256_set1_ps(1.0f / 2147483648.0f);
        const auto pairAt = [data](uint64_t p) {
            int32_t pair;
            std::memcpy(&pair, data + static_cast<int32_t>(p >> 32), sizeof pair);
            return pair;
        };
        for (; k + 8 <= n; k += 8) {
            const __m256i pairs = _mm256_setr_epi32(pairAt(position), pairAt(position + delta),
                                                    pairAt(position + 2 * delta), pairAt(position + 3 * delta),
                                                    pairAt(position + 4 * delta), pairAt(position + 5 * delta),
                                                    pairAt(position + 6 * delta), pairAt(position + 7 * delta));
            position += 8 * delta;
            const __m256 weights = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 1)), scale);
            fractions = _mm256_add_epi32(fractions, eightSteps);
            const __m256 a = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16));
            const __m256 b = _mm256_cvtepi32_ps(_mm256_srai_epi32(pairs, 16));
            const __m256 s = _mm256_add_ps(a, _mm256_mul_ps(weights, _mm256_sub_ps(b, a)));
            // (s0 s0 s1 s1 | s4 s4 s5 s5) and (s2 s2 s3 s3 | s6 s6 s7 s7) into frame order.
            const __m256 lo = _mm256_unpacklo_ps(s, s), hi = _mm256_unpackhi_ps(s, s);
            const __m256 first = _mm256_permute2f128_ps(lo, hi, 0x20), second = _mm256_permute2f128_ps(lo, hi, 0x31);
            float* o = out + 2 * k;
            const __m256 g0 = _mm256_loadu_ps(g.at(k)), g1 = _mm256_loadu_ps(g.at(k + 4));
            _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), _mm256_mul_ps(first, g0)));
            _mm256_storeu_ps(o + 8, _mm256_add_ps(_mm256_loadu_ps(o + 8), _mm256_mul_ps(second, g1)));
        }
        // The rest runs in SSE code: leave no upper register halves in use.
        _mm256_zeroupper();
    }
    return renderFour(out + 2 * k, n - k, data, position, delta, Gains{g.at(k), g.stride});
}

// Sixteen frames per step where the processor has AVX-512 (chosen at run time), with the same
// lane-by-lane operations again, for steps under two frames: then sixteen frames span at most
// 30 sample frames, and one masked load of those and one word permutation gather all sixteen
// pairs, in place of sixteen loads (the mask reads nothing past the last frame needed). Longer
// steps stay with eight frames: this processor's gathers cost more than they save there.
__attribute__((target("avx512f,avx512bw"))) uint64_t renderSixteen(float* out, int n, const int16_t* data,
                                                                   uint64_t position, uint64_t delta, Gains g) {
    __m512i first =
        _mm512_setr_epi64(static_cast<int64_t>(position), static_cast<int64_t>(position + delta),
                          static_cast<int64_t>(position + 2 * delta), static_cast<int64_t>(position + 3 * delta),
                          static_cast<int64_t>(position + 4 * delta), static_cast<int64_t>(position + 5 * delta),
                          static_cast<int64_t>(position + 6 * delta), static_cast<int64_t>(position + 7 * delta));
    __m512i second = _mm512_add_epi64(first, _mm512_set1_epi64(static_cast<int64_t>(8 * delta)));
    const __m512i sixteenSteps = _mm512_set1_epi64(static_cast<int64_t>(16 * delta));
    const __m512i lowHalves = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i highHalves = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512i firstEight = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i lastEight = _mm512_add_epi32(firstEight, _mm512_set1_epi32(8));
    const __m512 scale = _mm512_set1_ps(1.0f / 2147483648.0f);
    // The last step takes the frames left over: masks keep it to them, so no narrower loop is needed.
    for (int k = 0; k < n; k += 16) {
        const int count = std::min(n - k, 16);
        const __mmask16 firstOut = static_cast<__mmask16>((1u << std::min(2 * count, 16)) - 1);
        const __mmask16 lastOut = static_cast<__mmask16>((1u << std::max(2 * count - 16, 0)) - 1);
        const __m512i frames = _mm512_permutex2var_epi32(first, highHalves, second);
        const __m512i fractions = _mm512_permutex2var_epi32(first, lowHalves, second);
        const int32_t from = static_cast<int32_t>(position >> 32);
        const int32_t to = static_cast<int32_t>((position + static_cast<uint64_t>(count - 1) * delta) >> 32);
        const int32_t lowest = std::min(from, to), span = std::max(from, to) - lowest;
        const __m512i offsets = _mm512_sub_epi32(frames, _mm512_set1_epi32(lowest));
        // Word offset i in the low half, i + 1 in the high half: the pair as one 32-bit lane.
        const __m512i words =
            _mm512_or_si512(offsets, _mm512_slli_epi32(_mm512_add_epi32(offsets, _mm512_set1_epi32(1)), 16));
        const __mmask32 needed = static_cast<__mmask32>((uint64_t{1} << (span + 2)) - 1);
        const __m512i pairs = _mm512_permutexvar_epi16(words, _mm512_maskz_loadu_epi16(needed, data + lowest));
        position += static_cast<uint64_t>(count) * delta;
        first = _mm512_add_epi64(first, sixteenSteps);
        second = _mm512_add_epi64(second, sixteenSteps);
        const __m512 weights = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(fractions, 1)), scale);
        const __m512 a = _mm512_cvtepi32_ps(_mm512_srai_epi32(_mm512_slli_epi32(pairs, 16), 16));
        const __m512 b = _mm512_cvtepi32_ps(_mm512_srai_epi32(pairs, 16));
        const __m512 s = _mm512_add_ps(a, _mm512_mul_ps(weights, _mm512_sub_ps(b, a)));
        float* o = out + 2 * k;
        const __m512 g0 = _mm512_maskz_loadu_ps(firstOut, g.at(k)), g1 = _mm512_maskz_loadu_ps(lastOut, g.at(k + 8));
        const __m512 left = _mm512_permutexvar_ps(firstEight, s), right = _mm512_permutexvar_ps(lastEight, s);
        _mm512_mask_storeu_ps(o, firstOut, _mm512_add_ps(_mm512_maskz_loadu_ps(firstOut, o), _mm512_mul_ps(left, g0)));
        _mm512_mask_storeu_ps(o + 16, lastOut,
                              _mm512_add_ps(_mm512_maskz_loadu_ps(lastOut, o + 16), _mm512_mul_ps(right, g1)));
    }
    _mm256_zeroupper();
    return position;
}
#endif

// Mixes n frames of a voice at the widest step the mixer uses.
uint64_t render(const Mixer& mixer, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta,
                Gains g) {
#if defined(__x86_64__)
    const uint64_t twoFrames = uint64_t{2} << 32;
    if (mixer.width == 16 && (delta < twoFrames || ~delta + 1 < twoFrames))
        return renderSixteen(out, n, data, position, delta, g);
    if (mixer.width >= 8) return renderEight(out, n, data, position, delta, g);
#endif
    if (mixer.width == 1) return renderFrameByFrame(out, n, data, position, delta, g);
    return renderFour(out, n, data, position, delta, g);
}

// The gains of a pass of n frames, into pairs (room for maxRampFrames): a ramp's from where it
// stands, in frame order, with left and right where the pass leaves them; or the steady levels.
Gains passGains(const Voice& v, bool ramp, int n, float* pairs, float& left, float& right) {
    if (!ramp) {
        for (int k = 0; k < steadyPairs; ++k) {
            pairs[2 * k] = static_cast<float>(v.targetLeft) / 255.0f;
            pairs[2 * k + 1] = static_cast<float>(v.targetRight) / 255.0f;
        }
        return Gains{pairs, 0};
    }
    left = static_cast<float>(v.currentLeft) / (256.0f * 255.0f);
    right = static_cast<float>(v.currentRight) / (256.0f * 255.0f);
    for (int k = 0; k < n; ++k) {
        pairs[2 * k] = left;
        pairs[2 * k + 1] = right;
        left += v.rampStepLeft;
        right += v.rampStepRight;
    }
    return Gains{pairs, 2};
}

// A ramp after a pass of n frames that left its gains at (left, right).
void advanceRamp(Voice& v, int n, float left, float right) {
    v.currentLeft = static_cast<int32_t>(std::lround(left * (256.0f * 255.0f)));
    v.currentRight = static_cast<int32_t>(std::lround(right * (256.0f * 255.0f)));
    v.rampFramesLeft -= n;
    if (v.rampFramesLeft == 0) {
        v.rampStepLeft = 0;
        v.rampStepRight = 0;
        v.currentLeft = v.targetLeft * 256;
        v.currentRight = v.targetRight * 256;
    }
}

// Frames until a pass reaches its boundary: the ceiling of distance / step, both cut to
// 24 fraction bits. A distance that is cut to nothing still takes one frame, so every
// pass makes progress.
int64_t framesToBoundary(int64_t distance, uint64_t step) {
    if (distance <= 0) return 0;
    const uint64_t step24 = std::max<uint64_t>(step >> 8, 1);
    const uint64_t frames = ((static_cast<uint64_t>(distance) >> 8) + step24 - 1) / step24;
    return static_cast<int64_t>(std::max<uint64_t>(frames, 1));
}

// Sets up a new ramp when the targets changed; true while a ramp runs.
bool prepareRamp(Voice& v, const Mixer& mixer) {
    if (v.rampFramesLeft != 0 && v.targetLeft == v.lastTargetLeft && v.targetRight == v.lastTargetRight) return true;
    v.lastTargetLeft = v.targetLeft;
    v.lastTargetRight = v.targetRight;
    const int32_t differenceLeft = v.targetLeft - v.currentLeft / 256;
    const int32_t differenceRight = v.targetRight - v.currentRight / 256;
    v.rampStepLeft =
        differenceLeft ? static_cast<float>(differenceLeft) * (1.0f / 255.0f) * mixer.rampReciprocal : 0.0f;
    v.rampStepRight =
        differenceRight ? static_cast<float>(differenceRight) * (1.0f / 255.0f) * mixer.rampReciprocal : 0.0f;
    v.rampFramesLeft = differenceLeft || differenceRight ? mixer.rampFrames : 0;
    return v.rampFramesLeft != 0;
}

// Forward loop: back by whole loop lengths until inside (one division instead of a count
// of subtractions that a huge step would make long).
int64_t wrapForward(int64_t position, int64_t end, int64_t length) {
    if (position < end) return position;
    return position - length * ((position - end) / length + 1);
}

// Ping-pong loop at the boundary the voice moved across. Each pair of mirrors (at one end,
// then the other) is a shift by twice the loop length, so whole pairs are taken at once
// and the mirrors below finish inside the loop even when a step is longer than the loop.
void bounce(Voice& v, int64_t& position, int64_t start, int64_t end) {
    const int64_t period = 2 * (end - start);
    if (v.direction == directionForward) {
        if (position - end >= period) position -= period * ((position - end) / period);
        position = 2 * end - position - 1;
        v.direction = directionBackward;
        if (position < start) {
            position = 2 * start - position - 1;
            v.direction = directionForward;
        }
    } else {
        if (start - position >= period) position += period * ((start - position) / period);
        position = 2 * start - position - 1;
        v.direction = directionForward;
        if (position >= end) {
            position = 2 * end - position - 1;
            v.direction = directionBackward;
        }
    }
    // A mirror at a loop start of 0 can land a hair before the first frame.
    position = std::max<int64_t>(position, 0);
}

void mixVoice(const Mixer& mixer, Voice& v, float* out, int frameCount) {
    int64_t position = positionOf(v);
    // A step of 0 never comes from the player; taken as the smallest step, it cannot stall a pass.
    const uint64_t step = std::max<uint64_t>(static_cast<uint64_t>(v.stepInt) << 32 | v.stepFrac, 1);
    int remaining = frameCount;
    while (remaining > 0) {
        const Sample& s = *v.sample;
        if (!s.data) {
            v.sample = nullptr;
            position = 0;
            break;
        }
        const bool forward = v.direction == directionForward;
        const int64_t start = static_cast<int64_t>(s.loopStart) * fixedOne;
        const int64_t end = (static_cast<int64_t>(s.loopStart) + s.loopLength) * fixedOne;

        int n = remaining;
        int64_t boundary = forward ? framesToBoundary(end - position, step) : framesToBoundary(position - start, step);
        if (!forward && boundary > 0) {
            // Never render a backward frame at or before the loop start: there is no guard there.
            const int64_t exact = static_cast<int64_t>((static_cast<uint64_t>(position - start) - 1) / step + 1);
            boundary = std::min(boundary, exact);
        }
        if (boundary <= n) n = static_cast<int>(boundary);

        const bool ramp = prepareRamp(v, mixer);
        if (ramp) n = std::min({n, v.rampFramesLeft, maxRampFrames});
        const bool atBoundary = boundary == n;

        const uint64_t delta = forward ? step : ~step + 1;
        uint64_t p = static_cast<uint64_t>(position);
        if (!ramp && v.targetLeft == 0 && v.targetRight == 0) {
            // A silent voice adds only zeros, which change no sum (the buffer never holds -0):
            // only its position moves, to exactly where frame-by-frame stepping would take it.
            p += static_cast<uint64_t>(n) * delta;
        } else {
            float pairs[2 * maxRampFrames], left = 0, right = 0;
            p = render(mixer, out, n, s.data, p, delta, passGains(v, ramp, n, pairs, left, right));
            if (ramp) advanceRamp(v, n, left, right);
        }
        position = static_cast<int64_t>(p);
        out += 2 * n;
        remaining -= n;

        if (!atBoundary) continue;  // a ramp ended, or the buffer is done
        // A loop of no length (which the loader never makes) plays as no loop.
        const SampleLoop loopType = s.loopLength ? s.loopType : SampleLoop::none;
        if (loopType == SampleLoop::forward) {
            position = wrapForward(position, end, end - start);
        } else if (loopType == SampleLoop::pingPong) {
            bounce(v, position, start, end);
        } else {
            v.sample = nullptr;
            position = 0;
            break;
        }
    }
    storePosition(v, position);
}

}  // namespace

void setMixerRate(Mixer& mixer, int rate) {
    mixer.outputRate = rate;
    mixer.rampFrames = std::clamp(rate * 128 / defaultOutputRate, 1, maxRampFrames);
    mixer.rampReciprocal = 1.0f / static_cast<float>(mixer.rampFrames);
    useMixingWidth(mixer, 16);
}

int useMixingWidth(Mixer& mixer, int widest) {
    mixer.width = widest < 4 ? 1 : 4;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (widest >= 8 && __builtin_cpu_supports("avx2")) mixer.width = 8;
    if (widest >= 16 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) mixer.width = 16;
#else
    static_cast<void>(widest);  // the i686 build keeps SSE2
#endif
    return mixer.width;
}

void clearVoices(Mixer& mixer) {
    for (int i = 0; i < voiceCount; ++i) {
        mixer.voices[i] = Voice{};
        mixer.voices[i].index = i;
        mixer.voices[i].stepInt = 1;
    }
}

void mixVoices(Mixer& mixer, float* buffer, int frameCount) {
    if (frameCount < 1) return;
    for (int i = 0; i < mixedVoices; ++i)
        if (mixer.voices[i].sample) mixVoice(mixer, mixer.voices[i], buffer, frameCount);
}

namespace {

// Adding and taking away 1.5 x 2^23 rounds to the nearest integer, ties to even, in float
// arithmetic itself: at that magnitude the float spacing is exactly 1.
constexpr float rounder = 12582912.0f;

#if defined(__x86_64__)
// Sixteen values per step with AVX-512, the last step masked to the values left over; the
// narrowing saturates, which changes nothing on values already clipped.
__attribute__((target("avx512f"))) void convertSixteen(int16_t* destination, const float* source, int count) {
    const __m512 low = _mm512_set1_ps(-32768.0f), high = _mm512_set1_ps(32767.0f), round = _mm512_set1_ps(rounder);
    for (int i = 0; i < count; i += 16) {
        const __mmask16 lanes = static_cast<__mmask16>((1u << std::min(count - i, 16)) - 1);
        __m512 x = _mm512_min_ps(_mm512_max_ps(_mm512_maskz_loadu_ps(lanes, source + i), low), high);
        x = _mm512_sub_ps(_mm512_add_ps(x, round), round);
        _mm512_mask_cvtsepi32_storeu_epi16(destination + i, lanes, _mm512_cvttps_epi32(x));
    }
    _mm256_zeroupper();
}

bool convertsSixteen() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}
#endif

}  // namespace

void convertBlock(int16_t* destination, const float* source, int frameCount) {
    if (!destination || !source || frameCount < 1) return;
        // Clipping before rounding gives the same result and keeps the conversion in range.
#if defined(__x86_64__)
    // Asked each time (a test of a flag the runtime keeps): the engine holds no state of its own
    // outside its records.
    if (convertsSixteen()) return convertSixteen(destination, source, 2 * frameCount);
#endif
    int i = 0;
#if defined(__wasm_simd128__)
    // WebAssembly's own operations: the SSE2 forms below, mapped onto them, cost twice as much here.
    const v128_t low = wasm_f32x4_splat(-32768.0f), high = wasm_f32x4_splat(32767.0f),
                 round = wasm_f32x4_splat(rounder);
    for (; i + 8 <= 2 * frameCount; i += 8) {
        v128_t x[2];
        for (int k = 0; k < 2; ++k) {
            x[k] = wasm_f32x4_pmin(high, wasm_f32x4_pmax(low, wasm_v128_load(source + i + 4 * k)));
            x[k] = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_sub(wasm_f32x4_add(x[k], round), round));
        }
        wasm_v128_store(destination + i, wasm_i16x8_narrow_i32x4(x[0], x[1]));
    }
#elif defined(__SSE2__)
    const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f), round = _mm_set1_ps(rounder);
    for (; i + 8 <= 2 * frameCount; i += 8) {
        __m128 x[2];
        for (int k = 0; k < 2; ++k) {
            x[k] = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i + 4 * k), low), high);
            x[k] = _mm_sub_ps(_mm_add_ps(x[k], round), round);
        }
        const __m128i packed = _mm_packs_epi32(_mm_cvttps_epi32(x[0]), _mm_cvttps_epi32(x[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), packed);
    }
#endif
    for (; i < 2 * frameCount; ++i) {
        float x = source[i];
        x = x < -32768.0f ? -32768.0f : x;
        x = x > 32767.0f ? 32767.0f : x;
        destination[i] = static_cast<int16_t>(static_cast<int32_t>((x + rounder) - rounder));
    }
}

}  // namespace zx
