// The mixer's inner loops at each vector width and the conversion to 16-bit PCM. Each vector
// path does, lane by lane, the float operations of the frame-by-frame form, so that every width
// gives the same values.
#include "music/mixer_paths.h"

#include "music/mixer.h"

#include <algorithm>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics start from an "undefined" register that its own warnings flag.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#endif

namespace zx {

namespace {

// Linear interpolation at a 32.32 position; the weight is the fraction's upper 31 bits.
inline float interpolate(const int16_t* data, uint64_t position) {
    const int32_t i = static_cast<int32_t>(position >> 32);
    const float weight =
        static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(position) >> 1)) * (1.0f / 2147483648.0f);
    const float a = data[i];
    return a + weight * (static_cast<float>(data[i + 1]) - a);
}

#if defined(__SSE2__)
// A frame pair (data[i], data[i + 1]) in a 32-bit lane, multiplied and added word by word with
// these gives data[i] and data[i + 1] - data[i] as integers. Both samples are exact in float, so
// their float difference is that integer exactly: one operation each in place of shifts and a
// subtraction.
constexpr int32_t first = 1, secondLessFirst = 0x1FFFF;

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
        const __m128 a = _mm_cvtepi32_ps(_mm_madd_epi16(pairs, _mm_set1_epi32(first)));
        const __m128 difference = _mm_cvtepi32_ps(_mm_madd_epi16(pairs, _mm_set1_epi32(secondLessFirst)));
        return _mm_add_ps(a, _mm_mul_ps(weights, difference));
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

// Steady gains are one pair, read as two floats: the mixer has just stored them one by one, and
// a wider load of several such stores waits for them to reach the cache.
inline __m128 steadyPair(Gains g) {
    const __m128 pair = _mm_unpacklo_ps(_mm_load_ss(g.pairs), _mm_load_ss(g.pairs + 1));
    return _mm_movelh_ps(pair, pair);
}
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
        const __m128 steady = steadyPair(g);
        for (; k + 4 <= n; k += 4) {
            const __m128 s = frames.next();
            float* o = out + 2 * k;
            const __m128 g0 = g.stride ? _mm_loadu_ps(g.at(k)) : steady;
            const __m128 g1 = g.stride ? _mm_loadu_ps(g.at(k + 2)) : steady;
            _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(_mm_unpacklo_ps(s, s), g0)));
            _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_mul_ps(_mm_unpackhi_ps(s, s), g1)));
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
        const __m128 pair = steadyPair(g);
        const __m256 steady = _mm256_insertf128_ps(_mm256_castps128_ps256(pair), pair, 1);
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
            const __m256 a = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, _mm256_set1_epi32(first)));
            const __m256 difference = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, _mm256_set1_epi32(secondLessFirst)));
            const __m256 s = _mm256_add_ps(a, _mm256_mul_ps(weights, difference));
            // (s0 s0 s1 s1 | s4 s4 s5 s5) and (s2 s2 s3 s3 | s6 s6 s7 s7) into frame order.
            const __m256 lo = _mm256_unpacklo_ps(s, s), hi = _mm256_unpackhi_ps(s, s);
            const __m256 first = _mm256_permute2f128_ps(lo, hi, 0x20), second = _mm256_permute2f128_ps(lo, hi, 0x31);
            float* o = out + 2 * k;
            const __m256 g0 = g.stride ? _mm256_loadu_ps(g.at(k)) : steady;
            const __m256 g1 = g.stride ? _mm256_loadu_ps(g.at(k + 4)) : steady;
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
// pairs, in place of sixteen loads (the mask reads nothing outside the frames needed). Longer
// steps stay with eight frames: this processor's gathers cost more than they save there.
//
// Frame j of a step lies j x delta past the step's first position p. That product's halves are
// the same for every step: its lower half e(j) makes frame j's fraction, low(p) + e(j) in 32-bit
// lanes, and its upper half h(j) its frame from p's, h(j) plus the carry out of that sum (which
// shows as a fraction below e(j)). A forward step loads from p's frame, a backward one from 30
// frames before it (the furthest a backward step reaches), so the word offsets never go below 0.
class SixteenFrames {
public:
    static constexpr int32_t backwardReach = 30;

    __attribute__((target("avx512f,avx512bw"))) SixteenFrames(uint64_t position, uint64_t delta, bool forward) {
        const __m512i lanes = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
        const __m512i first = times(lanes, delta), second = times(_mm512_add_epi64(lanes, _mm512_set1_epi64(8)), delta);
        lows_ = _mm512_permutex2var_epi32(
            first, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30), second);
        const __m512i highs = _mm512_permutex2var_epi32(
            first, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31), second);
        // Word offset i in the low half, i + 1 in the high half: the pair as one 32-bit lane. A
        // carry adds 1 to both, and no half ever passes 31.
        const __m512i offsets = _mm512_add_epi32(highs, _mm512_set1_epi32(forward ? 0 : backwardReach));
        words_ = _mm512_or_si512(offsets, _mm512_slli_epi32(_mm512_add_epi32(offsets, _mm512_set1_epi32(1)), 16));
        fractions_ = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(position)), lows_);
        sixteenSteps_ = _mm512_set1_epi32(static_cast<int32_t>(16 * delta));
    }

    // The next step's fractions and the word offsets of its pairs in a load from its first frame
    // (forward) or 30 frames before it. The fractions advance in 32-bit lanes, which wrap exactly
    // as the low half of the 64-bit position does.
    __attribute__((target("avx512f,avx512bw"))) void next(__m512i& fractions, __m512i& words) {
        fractions = fractions_;
        words = _mm512_mask_add_epi32(words_, _mm512_cmplt_epu32_mask(fractions, lows_), words_,
                                      _mm512_set1_epi32(0x10001));
        fractions_ = _mm512_add_epi32(fractions_, sixteenSteps_);
    }

private:
    // j x delta in each 64-bit lane, modulo 2^64.
    __attribute__((target("avx512f,avx512bw"))) static __m512i times(__m512i j, uint64_t delta) {
        const __m512i low = _mm512_mul_epu32(j, _mm512_set1_epi64(static_cast<int64_t>(delta & 0xFFFFFFFFu)));
        const __m512i high = _mm512_mul_epu32(j, _mm512_set1_epi64(static_cast<int64_t>(delta >> 32)));
        return _mm512_add_epi64(low, _mm512_slli_epi64(high, 32));
    }

    __m512i lows_, words_, fractions_, sixteenSteps_;
};

// One step of sixteen frames, or of count frames under sixteen (Whole false), masked to them,
// with the gains g0 for its first eight frames and g1 for its last eight.
template <bool Forward, bool Whole>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void mixSixteen(float* o, __m512 g0, __m512 g1,
                                                                                  const int16_t* data,
                                                                                  uint64_t position, uint64_t last,
                                                                                  SixteenFrames& steps, int count) {
    __m512i fractions, words;
    steps.next(fractions, words);
    const int32_t from = static_cast<int32_t>(position >> 32);
    const int32_t to = static_cast<int32_t>((position + last) >> 32);
    __m512i window;
    if (Forward) {
        const __mmask32 needed = static_cast<__mmask32>((uint64_t{1} << (to - from + 2)) - 1);
        window = _mm512_maskz_loadu_epi16(needed, data + from);
    } else {
        const __mmask32 needed = 0xFFFFFFFFu << (SixteenFrames::backwardReach - (from - to));
        window = _mm512_maskz_loadu_epi16(needed, data + (from - SixteenFrames::backwardReach));
    }
    const __m512i pairs = _mm512_permutexvar_epi16(words, window);
    const __m512 weights =
        _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(fractions, 1)), _mm512_set1_ps(1.0f / 2147483648.0f));
    const __m512 a = _mm512_cvtepi32_ps(_mm512_madd_epi16(pairs, _mm512_set1_epi32(first)));
    const __m512 difference = _mm512_cvtepi32_ps(_mm512_madd_epi16(pairs, _mm512_set1_epi32(secondLessFirst)));
    const __m512 s = _mm512_add_ps(a, _mm512_mul_ps(weights, difference));
    const __m512 left = _mm512_permutexvar_ps(_mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7), s);
    const __m512 right =
        _mm512_permutexvar_ps(_mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15), s);
    if (Whole) {
        _mm512_storeu_ps(o, _mm512_add_ps(_mm512_loadu_ps(o), _mm512_mul_ps(left, g0)));
        _mm512_storeu_ps(o + 16, _mm512_add_ps(_mm512_loadu_ps(o + 16), _mm512_mul_ps(right, g1)));
    } else {
        const uint32_t lanes = static_cast<uint32_t>((uint64_t{1} << (2 * count)) - 1);
        const __mmask16 firstOut = static_cast<__mmask16>(lanes), lastOut = static_cast<__mmask16>(lanes >> 16);
        _mm512_mask_storeu_ps(o, firstOut, _mm512_add_ps(_mm512_maskz_loadu_ps(firstOut, o), _mm512_mul_ps(left, g0)));
        _mm512_mask_storeu_ps(o + 16, lastOut,
                              _mm512_add_ps(_mm512_maskz_loadu_ps(lastOut, o + 16), _mm512_mul_ps(right, g1)));
    }
}

// Steady gains as in the narrower loops (steadyPair).
template <bool Forward, bool Steady>
__attribute__((target("avx512f,avx512bw"))) uint64_t renderSixteen(float* out, int n, const int16_t* data,
                                                                   uint64_t position, uint64_t delta, Gains g) {
    SixteenFrames steps(position, delta, Forward);
    const uint64_t fifteen = 15 * delta, sixteen = 16 * delta;
    const __m512 steady =
        Steady ? _mm512_castpd_ps(_mm512_broadcastsd_pd(_mm_castps_pd(steadyPair(g)))) : _mm512_setzero_ps();
    int k = 0;
    for (; k + 16 <= n; k += 16, position += sixteen) {
        const __m512 g0 = Steady ? steady : _mm512_loadu_ps(g.at(k));
        const __m512 g1 = Steady ? steady : _mm512_loadu_ps(g.at(k + 8));
        mixSixteen<Forward, true>(out + 2 * k, g0, g1, data, position, fifteen, steps, 16);
    }
    // The frames left over: one step masked to them, so no narrower loop is needed.
    if (k < n) {
        const int count = n - k;
        const uint32_t lanes = static_cast<uint32_t>((uint64_t{1} << (2 * count)) - 1);
        const __mmask16 firstIn = static_cast<__mmask16>(lanes), lastIn = static_cast<__mmask16>(lanes >> 16);
        const __m512 g0 = Steady ? steady : _mm512_maskz_loadu_ps(firstIn, g.at(k));
        const __m512 g1 = Steady ? steady : _mm512_maskz_loadu_ps(lastIn, g.at(k + 8));
        mixSixteen<Forward, false>(out + 2 * k, g0, g1, data, position, static_cast<uint64_t>(count - 1) * delta, steps,
                                   count);
        position += static_cast<uint64_t>(count) * delta;
    }
    _mm256_zeroupper();
    return position;
}
#endif

}  // namespace

// Mixes n frames of a voice at a width the mixer chose (useMixingWidth).
uint64_t mixVoiceFrames(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g) {
#if defined(__x86_64__)
    const uint64_t twoFrames = uint64_t{2} << 32;
    if (width == 16 && delta < twoFrames)
        return g.stride ? renderSixteen<true, false>(out, n, data, position, delta, g)
                        : renderSixteen<true, true>(out, n, data, position, delta, g);
    if (width == 16 && ~delta + 1 < twoFrames)
        return g.stride ? renderSixteen<false, false>(out, n, data, position, delta, g)
                        : renderSixteen<false, true>(out, n, data, position, delta, g);
    if (width >= 8) return renderEight(out, n, data, position, delta, g);
#endif
    if (width == 1) return renderFrameByFrame(out, n, data, position, delta, g);
    return renderFour(out, n, data, position, delta, g);
}

namespace {

#if defined(__x86_64__)
// Within one binade a float addition of the same step adds the same rounded increment every time,
// so the chain is a straight line there: the pair at frame i is the base plus i times the first
// increment, computed for eight frames a vector and all of them at once. Each candidate is then
// checked against the base's true successor rule, the candidate before it plus the step: when all
// hold, by induction from the base they are the chain's own values; the first that does not marks
// where the line bends (a binade crossed, a tie rounded to even), and the checking sum there is
// the chain's true value, from which the next line starts. So every value is the one the
// frame-by-frame loop adds up, whatever the steps.
__attribute__((target("avx512f"))) void rampSixteen(float* pairs, int n, float left, float right, float stepLeft,
                                                    float stepRight) {
    const __m512 steps = _mm512_castpd_ps(_mm512_broadcastsd_pd(_mm_castps_pd(_mm_setr_ps(stepLeft, stepRight, 0, 0))));
    const __m512 frames = _mm512_setr_ps(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    __m512 base = _mm512_castpd_ps(_mm512_broadcastsd_pd(_mm_castps_pd(_mm_setr_ps(left, right, 0, 0))));
    for (int j = 0; j <= n;) {
        const __m512 increment = _mm512_sub_ps(_mm512_add_ps(base, steps), base);
        __m512 k = frames, before = base;
        __mmask16 checked = 0xFFFC;  // the base itself is true
        for (int m = 0;; m += 8) {
            __m512 line = _mm512_add_ps(base, _mm512_mul_ps(k, increment));
            if (m == 0) line = _mm512_mask_mov_ps(line, 3, base);
            const __m512i previous = _mm512_alignr_epi32(_mm512_castps_si512(line), _mm512_castps_si512(before), 14);
            const __m512 truth = _mm512_add_ps(_mm512_castsi512_ps(previous), steps);
            const __mmask16 wrong =
                _mm512_mask_cmpneq_epi32_mask(checked, _mm512_castps_si512(truth), _mm512_castps_si512(line));
            _mm512_storeu_ps(pairs + 2 * (j + m), line);
            if (wrong) {
                const int bend = static_cast<int>(__builtin_ctz(wrong)) / 2;
                const __m512i at = _mm512_set1_epi64(bend);
                base = _mm512_castpd_ps(_mm512_permutexvar_pd(at, _mm512_castps_pd(truth)));
                j += m + bend;
                break;
            }
            if (j + m + 7 >= n) {
                j = n + 1;
                break;
            }
            before = line;
            k = _mm512_add_ps(k, _mm512_set1_ps(8.0f));
            checked = 0xFFFF;
        }
    }
    _mm256_zeroupper();
}
#endif

}  // namespace

void rampGains(int width, float* pairs, int n, float left, float right, float stepLeft, float stepRight) {
#if defined(__x86_64__)
    if (width == 16) return rampSixteen(pairs, n, left, right, stepLeft, stepRight);
#else
    static_cast<void>(width);
#endif
    for (int k = 0; k <= n; ++k) {
        pairs[2 * k] = left;
        pairs[2 * k + 1] = right;
        left += stepLeft;
        right += stepRight;
    }
}

namespace {

// Adding and taking away 1.5 x 2^23 rounds to the nearest integer, ties to even, in float
// arithmetic itself: at that magnitude the float spacing is exactly 1.
constexpr float rounder = 12582912.0f;

#if defined(__x86_64__)
// Sixteen values per step with AVX-512, the last step masked to the values left over. The
// conversion rounds to nearest, ties to even, by the instruction's own rounding (whatever the
// program set), and the narrowing saturates: clipping after rounding gives what clipping before
// it does, for every sum the mixer makes (far below 2^31).
// Whole steps narrow in a register and store 32 bytes: this processor's narrowing store to
// memory costs more than the two.
__attribute__((target("avx512f"))) void convertSixteen(int16_t* destination, const float* source, int count) {
    constexpr int nearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    int i = 0;
    for (; i + 16 <= count; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                            _mm512_cvtsepi32_epi16(_mm512_cvt_roundps_epi32(_mm512_loadu_ps(source + i), nearest)));
    if (i < count) {
        const __mmask16 lanes = static_cast<__mmask16>((1u << (count - i)) - 1);
        _mm512_mask_cvtsepi32_storeu_epi16(destination + i, lanes,
                                           _mm512_cvt_roundps_epi32(_mm512_maskz_loadu_ps(lanes, source + i), nearest));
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
        // Every path clips before it rounds: the same result, and the conversion stays in range.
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
