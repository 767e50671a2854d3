// The mixer's inner loops for nearest and cubic interpolation, beside the linear ones: each
// vector path does, lane by lane, the float operations of its frame-by-frame form, so every width
// gives the same values.
#include "music/mixer_paths.h"

#include <algorithm>

// The 32-bit x86 build is the shipped program, counted in bytes, and it plays the linear form:
// there these two keep their frame-by-frame loops alone (the same values in a third of the code).
#if defined(__SSE2__) && !defined(__i386__)
#define FOUR_FRAME_LOOPS 1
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

inline int32_t frameOf(uint64_t position) { return static_cast<int32_t>(position >> 32); }

// The position's weight between its frame and the next: the fraction's upper 31 bits, as the
// linear form takes it.
inline float weightOf(uint64_t position) {
    return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(position) >> 1)) * (1.0f / 2147483648.0f);
}

inline float nearest(const int16_t* data, uint64_t position) { return data[frameOf(position)]; }

// Catmull-Rom through p0 ... p3 = data[i - 1] ... data[i + 2]. Its coefficients, doubled, are
// integers (b = p2 - p0, c = 2 p0 - 5 p1 + 4 p2 - p3, d = 3 (p1 - p2) + p3 - p0), exact in any
// order and exact as floats; what rounds is this order, which every width keeps:
// p1 + 0.5 (t (b + t (c + t d))). At t = 0 that is p1 itself, and on a straight line (c = d = 0)
// it is the linear form's value.
inline float cubic(const int16_t* data, uint64_t position) {
    const int16_t* p = data + frameOf(position) - 1;
    const int32_t p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
    const float b = static_cast<float>(p2 - p0);
    const float c = static_cast<float>(2 * p0 - 5 * p1 + 4 * p2 - p3);
    const float d = static_cast<float>(3 * (p1 - p2) + p3 - p0);
    const float t = weightOf(position);
    float x = d * t;
    x = (c + x) * t;
    x = (b + x) * t;
    return static_cast<float>(p1) + 0.5f * x;
}

// One frame at a time: the frames the vector paths leave over, and width 1.
template <float (*value)(const int16_t*, uint64_t)>
uint64_t frameByFrame(float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g) {
    for (int k = 0; k < n; ++k, out += 2) {
        const float s = value(data, position);
        position += delta;
        out[0] += s * g.at(k)[0];
        out[1] += s * g.at(k)[1];
    }
    return position;
}

#if defined(FOUR_FRAME_LOOPS)
// Four frames per step (SSE2, and WebAssembly SIMD in the web build). The fractions advance in
// 32-bit lanes, which wrap exactly as the low half of the 64-bit position does.
struct FourSteps {
    FourSteps(uint64_t position, uint64_t delta) {
        const uint32_t f = static_cast<uint32_t>(position), d = static_cast<uint32_t>(delta);
        fractions = _mm_setr_epi32(static_cast<int32_t>(f), static_cast<int32_t>(f + d),
                                   static_cast<int32_t>(f + 2 * d), static_cast<int32_t>(f + 3 * d));
        step = _mm_set1_epi32(static_cast<int32_t>(4 * d));
    }
    __m128 weights() const {
        return _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions, 1)), _mm_set1_ps(1.0f / 2147483648.0f));
    }
    void advance() { fractions = _mm_add_epi32(fractions, step); }

    __m128i fractions, step;
};

inline __m128 nearestFour(const int16_t* data, uint64_t p, uint64_t d, const FourSteps&) {
    return _mm_cvtepi32_ps(
        _mm_setr_epi32(data[frameOf(p)], data[frameOf(p + d)], data[frameOf(p + 2 * d)], data[frameOf(p + 3 * d)]));
}

// data[i - 1] ... data[i + 2] of a frame as one 64-bit load.
inline __m128i fourAround(const int16_t* data, uint64_t p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + frameOf(p) - 1));
}

// The doubled coefficients of cubic() from p0 ... p3 in 32-bit lanes, then its float steps in its order.
inline __m128 cubicFromPoints(__m128i p0, __m128i p1, __m128i p2, __m128i p3, __m128 t) {
    const __m128i b = _mm_sub_epi32(p2, p0);
    const __m128i c = _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(p0, 1), _mm_slli_epi32(p2, 2)),
                                    _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(p1, 2), p1), p3));
    const __m128i middle = _mm_sub_epi32(p1, p2);
    const __m128i d = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(middle, 1), middle), _mm_sub_epi32(p3, p0));
    __m128 x = _mm_mul_ps(_mm_cvtepi32_ps(d), t);
    x = _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(c), x), t);
    x = _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(b), x), t);
    return _mm_add_ps(_mm_cvtepi32_ps(p1), _mm_mul_ps(_mm_set1_ps(0.5f), x));
}

inline __m128 cubicFour(const int16_t* data, uint64_t p, uint64_t d, const FourSteps& steps) {
    // Four frames' points, transposed: (p0 of each frame, p1 of each) and (p2 of each, p3 of each).
    const __m128i ab = _mm_unpacklo_epi16(fourAround(data, p), fourAround(data, p + d));
    const __m128i cd = _mm_unpacklo_epi16(fourAround(data, p + 2 * d), fourAround(data, p + 3 * d));
    const __m128i first = _mm_unpacklo_epi32(ab, cd), second = _mm_unpackhi_epi32(ab, cd);
    // Words widened with their signs.
    const __m128i p0 = _mm_srai_epi32(_mm_unpacklo_epi16(first, first), 16);
    const __m128i p1 = _mm_srai_epi32(_mm_unpackhi_epi16(first, first), 16);
    const __m128i p2 = _mm_srai_epi32(_mm_unpacklo_epi16(second, second), 16);
    const __m128i p3 = _mm_srai_epi32(_mm_unpackhi_epi16(second, second), 16);
    return cubicFromPoints(p0, p1, p2, p3, steps.weights());
}

// Four frames (s0 ... s3) times their gains into out, as the frame-by-frame form adds them.
inline void addFour(float* o, __m128 s, Gains g, int k) {
    _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(_mm_unpacklo_ps(s, s), _mm_loadu_ps(g.at(k)))));
    _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_mul_ps(_mm_unpackhi_ps(s, s), _mm_loadu_ps(g.at(k + 2)))));
}
#endif

// Four frames per step, then the rest frame by frame. Kernel: value (one frame) and, with SSE2,
// four (four frames from FourSteps).
template <typename Kernel>
uint64_t renderFour(float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g) {
    int k = 0;
#if defined(FOUR_FRAME_LOOPS)
    if (n >= 4) {
        FourSteps steps(position, delta);
        for (; k + 4 <= n; k += 4) {
            addFour(out + 2 * k, Kernel::four(data, position, delta, steps), g, k);
            position += 4 * delta;
            steps.advance();
        }
    }
#endif
    return frameByFrame<Kernel::value>(out + 2 * k, n - k, data, position, delta, Gains{g.at(k), g.stride});
}

#if defined(__x86_64__)
// Eight frames per step where the processor has AVX2 (chosen at run time), lane by lane as above.
struct EightSteps {
    __attribute__((target("avx2"))) EightSteps(uint64_t position, uint64_t delta) {
        const uint32_t f = static_cast<uint32_t>(position), d = static_cast<uint32_t>(delta);
        fractions = _mm256_setr_epi32(static_cast<int32_t>(f), static_cast<int32_t>(f + d),
                                      static_cast<int32_t>(f + 2 * d), static_cast<int32_t>(f + 3 * d),
                                      static_cast<int32_t>(f + 4 * d), static_cast<int32_t>(f + 5 * d),
                                      static_cast<int32_t>(f + 6 * d), static_cast<int32_t>(f + 7 * d));
        step = _mm256_set1_epi32(static_cast<int32_t>(8 * d));
    }
    __attribute__((target("avx2"))) __m256 weights() const {
        return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 1)), _mm256_set1_ps(1.0f / 2147483648.0f));
    }
    __attribute__((target("avx2"))) void advance() { fractions = _mm256_add_epi32(fractions, step); }

    __m256i fractions, step;
};

__attribute__((target("avx2"))) inline __m256 nearestEight(const int16_t* data, uint64_t p, uint64_t d,
                                                           const EightSteps&) {
    return _mm256_cvtepi32_ps(_mm256_setr_epi32(
        data[frameOf(p)], data[frameOf(p + d)], data[frameOf(p + 2 * d)], data[frameOf(p + 3 * d)],
        data[frameOf(p + 4 * d)], data[frameOf(p + 5 * d)], data[frameOf(p + 6 * d)], data[frameOf(p + 7 * d)]));
}

__attribute__((target("avx2"))) inline __m256 cubicEight(const int16_t* data, uint64_t p, uint64_t d,
                                                         const EightSteps& steps) {
    // Eight frames' points, transposed into one vector of eight words per point.
    __m128i quads[4];
    for (int h = 0; h < 2; ++h) {
        const uint64_t q = p + static_cast<uint64_t>(4 * h) * d;
        const __m128i ab = _mm_unpacklo_epi16(fourAround(data, q), fourAround(data, q + d));
        const __m128i cd = _mm_unpacklo_epi16(fourAround(data, q + 2 * d), fourAround(data, q + 3 * d));
        quads[2 * h] = _mm_unpacklo_epi32(ab, cd);
        quads[2 * h + 1] = _mm_unpackhi_epi32(ab, cd);
    }
    const __m256i p0 = _mm256_cvtepi16_epi32(_mm_unpacklo_epi64(quads[0], quads[2]));
    const __m256i p1 = _mm256_cvtepi16_epi32(_mm_unpackhi_epi64(quads[0], quads[2]));
    const __m256i p2 = _mm256_cvtepi16_epi32(_mm_unpacklo_epi64(quads[1], quads[3]));
    const __m256i p3 = _mm256_cvtepi16_epi32(_mm_unpackhi_epi64(quads[1], quads[3]));
    const __m256i b = _mm256_sub_epi32(p2, p0);
    const __m256i c = _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(p0, 1), _mm256_slli_epi32(p2, 2)),
                                       _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(p1, 2), p1), p3));
    const __m256i middle = _mm256_sub_epi32(p1, p2);
    const __m256i dd =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(middle, 1), middle), _mm256_sub_epi32(p3, p0));
    const __m256 t = steps.weights();
    __m256 x = _mm256_mul_ps(_mm256_cvtepi32_ps(dd), t);
    x = _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(c), x), t);
    x = _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(b), x), t);
    return _mm256_add_ps(_mm256_cvtepi32_ps(p1), _mm256_mul_ps(_mm256_set1_ps(0.5f), x));
}

// Kernel: as for renderFour, and eight (eight frames from EightSteps).
template <typename Kernel>
__attribute__((target("avx2"))) uint64_t renderEight(float* out, int n, const int16_t* data, uint64_t position,
                                                     uint64_t delta, Gains g) {
    int k = 0;
    if (n >= 8) {
        EightSteps steps(position, delta);
        for (; k + 8 <= n; k += 8) {
            const __m256 s = Kernel::eight(data, position, delta, steps);
            position += 8 * delta;
            steps.advance();
            // (s0 s0 s1 s1 | s4 s4 s5 s5) and (s2 s2 s3 s3 | s6 s6 s7 s7) into frame order.
            const __m256 lo = _mm256_unpacklo_ps(s, s), hi = _mm256_unpackhi_ps(s, s);
            const __m256 first = _mm256_permute2f128_ps(lo, hi, 0x20), second = _mm256_permute2f128_ps(lo, hi, 0x31);
            float* o = out + 2 * k;
            _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), _mm256_mul_ps(first, _mm256_loadu_ps(g.at(k)))));
            _mm256_storeu_ps(
                o + 8, _mm256_add_ps(_mm256_loadu_ps(o + 8), _mm256_mul_ps(second, _mm256_loadu_ps(g.at(k + 4)))));
        }
        // The rest runs in SSE code: leave no upper register halves in use.
        _mm256_zeroupper();
    }
    return renderFour<Kernel>(out + 2 * k, n - k, data, position, delta, Gains{g.at(k), g.stride});
}

// Sixteen frames per step where the processor has AVX-512 (chosen at run time), as the linear
// form does them: for short steps, sixteen frames and the points around them lie within 32
// sample frames, so one masked load of those and word permutations gather every lane's points
// (the mask reads nothing past the last frame needed). Kernel: points (the lanes' frames from the
// loaded words at each lane's offset) and sixteen (the values from them and the weights). The last
// step is masked to the frames left over.
template <typename Kernel>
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
    for (int k = 0; k < n; k += 16) {
        const int count = std::min(n - k, 16);
        const __mmask16 firstOut = static_cast<__mmask16>((1u << std::min(2 * count, 16)) - 1);
        const __mmask16 lastOut = static_cast<__mmask16>((1u << std::max(2 * count - 16, 0)) - 1);
        const __m512i frames = _mm512_permutex2var_epi32(first, highHalves, second);
        const __m512i fractions = _mm512_permutex2var_epi32(first, lowHalves, second);
        const int32_t from = frameOf(position), to = frameOf(position + static_cast<uint64_t>(count - 1) * delta);
        const int32_t lowest = std::min(from, to), span = std::max(from, to) - lowest;
        // Each lane's first point, from the first word loaded: its frame's distance from the lowest.
        const __mmask32 needed = static_cast<__mmask32>((uint64_t{1} << (span + Kernel::reach)) - 1);
        const __m512i words = _mm512_maskz_loadu_epi16(needed, data + lowest - Kernel::before);
        const __m512i offsets = _mm512_sub_epi32(frames, _mm512_set1_epi32(lowest));
        position += static_cast<uint64_t>(count) * delta;
        first = _mm512_add_epi64(first, sixteenSteps);
        second = _mm512_add_epi64(second, sixteenSteps);
        const __m512 t = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(fractions, 1)), scale);
        const __m512 s = Kernel::sixteen(words, offsets, t);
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

// The words at offsets a and b of each lane, as (a | b << 16) in its 32-bit lane.
__attribute__((target("avx512f,avx512bw"))) inline __m512i wordPairs(__m512i words, __m512i a, __m512i b) {
    return _mm512_permutexvar_epi16(_mm512_or_si512(a, _mm512_slli_epi32(b, 16)), words);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i lowWords(__m512i pairs) {
    return _mm512_srai_epi32(_mm512_slli_epi32(pairs, 16), 16);
}

// From the frame's word: steps under two frames span at most 30 frames, 31 words.
struct NearestSixteen {
    static constexpr int before = 0, reach = 1;
    static constexpr uint64_t longestStep = uint64_t{2} << 32;
    __attribute__((target("avx512f,avx512bw"))) static __m512 sixteen(__m512i words, __m512i offsets, __m512) {
        return _mm512_cvtepi32_ps(lowWords(wordPairs(words, offsets, offsets)));
    }
};

// From the four words around the frame: steps under 1.75 frames span at most 27 frames, 31 words.
struct CubicSixteen {
    static constexpr int before = 1, reach = 4;
    static constexpr uint64_t longestStep = uint64_t{7} << 30;
    __attribute__((target("avx512f,avx512bw"))) static __m512 sixteen(__m512i words, __m512i offsets, __m512 t) {
        const __m512i one = _mm512_set1_epi32(1);
        const __m512i next = _mm512_add_epi32(offsets, one), after = _mm512_add_epi32(next, one);
        const __m512i low = wordPairs(words, offsets, next);
        const __m512i high = wordPairs(words, after, _mm512_add_epi32(after, one));
        const __m512i p0 = lowWords(low), p1 = _mm512_srai_epi32(low, 16);
        const __m512i p2 = lowWords(high), p3 = _mm512_srai_epi32(high, 16);
        const __m512i b = _mm512_sub_epi32(p2, p0);
        const __m512i c = _mm512_sub_epi32(_mm512_add_epi32(_mm512_slli_epi32(p0, 1), _mm512_slli_epi32(p2, 2)),
                                           _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(p1, 2), p1), p3));
        const __m512i middle = _mm512_sub_epi32(p1, p2);
        const __m512i d =
            _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(middle, 1), middle), _mm512_sub_epi32(p3, p0));
        __m512 x = _mm512_mul_ps(_mm512_cvtepi32_ps(d), t);
        x = _mm512_mul_ps(_mm512_add_ps(_mm512_cvtepi32_ps(c), x), t);
        x = _mm512_mul_ps(_mm512_add_ps(_mm512_cvtepi32_ps(b), x), t);
        return _mm512_add_ps(_mm512_cvtepi32_ps(p1), _mm512_mul_ps(_mm512_set1_ps(0.5f), x));
    }
};

// Sixteen frames per step for steps the kernel's load covers, either way; eight otherwise.
template <typename Sixteen, typename Kernel>
uint64_t renderWide(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g) {
    if (width == 16 && (delta < Sixteen::longestStep || ~delta + 1 < Sixteen::longestStep))
        return renderSixteen<Sixteen>(out, n, data, position, delta, g);
    return renderEight<Kernel>(out, n, data, position, delta, g);
}
#endif

struct Nearest {
    static constexpr auto value = nearest;
#if defined(FOUR_FRAME_LOOPS)
    static constexpr auto four = nearestFour;
#endif
#if defined(__x86_64__)
    static constexpr auto eight = nearestEight;
#endif
};

struct Cubic {
    static constexpr auto value = cubic;
#if defined(FOUR_FRAME_LOOPS)
    static constexpr auto four = cubicFour;
#endif
#if defined(__x86_64__)
    static constexpr auto eight = cubicEight;
#endif
};

}  // namespace

uint64_t mixVoiceFramesNearest(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta,
                               Gains g) {
#if defined(__x86_64__)
    if (width >= 8) return renderWide<NearestSixteen, Nearest>(width, out, n, data, position, delta, g);
#endif
    if (width == 1) return frameByFrame<nearest>(out, n, data, position, delta, g);
    return renderFour<Nearest>(out, n, data, position, delta, g);
}

uint64_t mixVoiceFramesCubic(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta,
                             Gains g) {
#if defined(__x86_64__)
    if (width >= 8) return renderWide<CubicSixteen, Cubic>(width, out, n, data, position, delta, g);
#endif
    if (width == 1) return frameByFrame<cubic>(out, n, data, position, delta, g);
    return renderFour<Cubic>(out, n, data, position, delta, g);
}

}  // namespace zx
