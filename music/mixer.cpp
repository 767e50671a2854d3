// The software mixer. A voice is rendered in passes: each pass runs up to the next loop
// boundary, the end of a volume ramp or the end of the buffer, so the inner loops need
// no bounds test and no branch on the loop mode (the loader's guard frame covers the
// interpolation's read one frame ahead).
#include "music/mixer.h"

#include "music/mixer_paths.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// The longest volume ramp: 128 frames at 44,100 Hz, at the highest output rate.
constexpr int maxRampFrames = maxOutputRate * 128 / defaultOutputRate;

// The steady levels: the same for every pass of a call (the targets change only at a tick), so
// written at its first steady pass. The linear paths read one pair; the other interpolations'
// read it repeated over the widest vector step.
struct SteadyGains {
    bool written = false;
    float pairs[2 * steadyPairs];
};

// The gains of a pass of n frames, into pairs (room for maxRampFrames + rampSlack): a ramp's from
// where it stands, in frame order, with left and right where the pass leaves them; or the steady
// levels.
template <bool controls>
Gains passGains(const Mixer& mixer, const Voice& v, bool ramp, int n, float* pairs, SteadyGains& steady, float& left,
                float& right) {
    if (!ramp) {
        if (!steady.written) {
            const int repeats = controls && mixer.interpolation ? steadyPairs : 1;
            for (int k = 0; k < repeats; ++k) {
                steady.pairs[2 * k] = static_cast<float>(v.targetLeft) / 255.0f;
                steady.pairs[2 * k + 1] = static_cast<float>(v.targetRight) / 255.0f;
            }
            steady.written = true;
        }
        return Gains{steady.pairs, 0};
    }
    const bool carried = controls && v.carried;
    left = carried ? v.carriedLeft : static_cast<float>(v.currentLeft) / (256.0f * 255.0f);
    right = carried ? v.carriedRight : static_cast<float>(v.currentRight) / (256.0f * 255.0f);
    rampGains(mixer.width, pairs, n, left, right, v.rampStepLeft, v.rampStepRight);
    left = pairs[2 * n];
    right = pairs[2 * n + 1];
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

// Never render a backward frame at or before the loop start (there is no guard there): of the
// frames to the boundary, only those strictly after it, at most the ceiling of distance / step.
// The boundary cut to 24 fraction bits is almost always within that already, which a product
// shows without the division.
int64_t framesAfter(int64_t boundary, int64_t distance, uint64_t step) {
#if defined(__SIZEOF_INT128__)
    using Wide = unsigned __int128;
    if (static_cast<Wide>(static_cast<uint64_t>(boundary) - 1) * step < static_cast<uint64_t>(distance))
        return boundary;
#endif
    const int64_t exact = static_cast<int64_t>((static_cast<uint64_t>(distance) - 1) / step + 1);
    return std::min(boundary, exact);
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
    if (position - end < length) return position - length;  // a step within the loop: no division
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

template <bool controls>
uint64_t stepOf(const Mixer& mixer, const Voice& v) {
    uint64_t step = static_cast<uint64_t>(v.stepInt) << 32 | v.stepFrac;
    if (controls && mixer.pitchFactor != 1 << 16)
        step = (step >> 16) * mixer.pitchFactor + ((step & 0xFFFF) * mixer.pitchFactor >> 16);
    // A step of 0 never comes from the player; taken as the smallest step, it cannot stall a pass.
    return std::max<uint64_t>(step, 1);
}

// With controls, the mixer's mute mask, pitch factor and interpolation apply and a cut pass is
// carried; without, none of that is compiled in.
template <bool controls>
void mixVoice(const Mixer& mixer, Voice& v, float* out, int frameCount, bool cut) {
    int64_t position = positionOf(v);
    const uint64_t step = stepOf<controls>(mixer, v);
    const bool muted = controls && (mixer.mutedVoices >> v.index & 1);
    int remaining = frameCount;
    bool mayRamp = true;
    SteadyGains steady;
    // The sample stays the voice's until it ends, which ends the passes too.
    const Sample& s = *v.sample;
    if (!s.data) {
        v.sample = nullptr;
        storePosition(v, 0);
        return;
    }
    const int64_t start = static_cast<int64_t>(s.loopStart) * fixedOne;
    const int64_t end = (static_cast<int64_t>(s.loopStart) + s.loopLength) * fixedOne;
    // A loop of no length (which the loader never makes) plays as no loop.
    const SampleLoop loopType = s.loopLength ? s.loopType : SampleLoop::none;
    while (remaining > 0) {
        const bool forward = v.direction == directionForward;
        int n = remaining;
        const bool carried = controls && v.carried;  // only a call's first pass can be
        int64_t boundary = carried   ? v.carriedBoundary
                           : forward ? framesToBoundary(end - position, step)
                                     : framesToBoundary(position - start, step);
        if (!forward && boundary > 0 && !carried) boundary = framesAfter(boundary, position - start, step);
        if (boundary <= n) n = static_cast<int>(boundary);

        // The targets change only between calls: once a pass found no ramp, the rest find none.
        const bool ramp = mayRamp && prepareRamp(v, mixer);
        mayRamp = ramp;
        if (ramp) n = std::min({n, v.rampFramesLeft, maxRampFrames});
        const bool atBoundary = boundary == n;
        // Cut short: the pass would have gone on had more frames been asked for.
        const bool carry = controls && cut && n == remaining && !atBoundary && !(ramp && n == v.rampFramesLeft);

        const uint64_t delta = forward ? step : ~step + 1;
        uint64_t p = static_cast<uint64_t>(position);
        float pairs[2 * (maxRampFrames + rampSlack)], left = 0, right = 0;
        // A silent voice adds only zeros, which change no sum (the buffer never holds -0), and a
        // muted one adds nothing: only the position moves, to exactly where frame-by-frame
        // stepping would take it (and a ramp goes on).
        const bool silent = !ramp && v.targetLeft == 0 && v.targetRight == 0;
        const Gains gains = silent ? Gains{} : passGains<controls>(mixer, v, ramp, n, pairs, steady, left, right);
        if (silent || muted)
            p += static_cast<uint64_t>(n) * delta;
        else
            p = (controls && mixer.interpolation ? mixer.interpolation : mixVoiceFrames)(mixer.width, out, n, s.data, p,
                                                                                         delta, gains);
        if (controls) v.carried = carry;
        if (carry) {
            v.carriedBoundary = boundary - n;
            v.carriedLeft = left;
            v.carriedRight = right;
            if (ramp) v.rampFramesLeft -= n;
        } else if (ramp) {
            advanceRamp(v, n, left, right);
        }
        position = static_cast<int64_t>(p);
        out += 2 * n;
        remaining -= n;

        if (!atBoundary) continue;  // a ramp ended, or the buffer is done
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
    mixer.channels = maxChannels;
}

namespace {

template <bool controls>
void mixEveryVoice(Mixer& mixer, float* buffer, int frameCount, bool cut) {
    if (frameCount < 1) return;
    // Controls at their defaults, nothing cut and nothing carried: the passes of the plain path,
    // which gives the same frames with less to decide per pass.
    const bool plain =
        controls && !cut && mixer.mutedVoices == 0 && mixer.pitchFactor == 1 << 16 && !mixer.interpolation;
    for (const int first : voiceHalves)
        for (int c = 0; c < mixer.channels; ++c) {
            Voice& v = mixer.voices[first + c];
            if (!v.sample) continue;
            if (plain && !v.carried)
                mixVoice<false>(mixer, v, buffer, frameCount, false);
            else
                mixVoice<controls>(mixer, v, buffer, frameCount, cut);
        }
}

}  // namespace

void mixVoices(Mixer& mixer, float* buffer, int frameCount) { mixEveryVoice<false>(mixer, buffer, frameCount, false); }

void mixVoicesWithControls(Mixer& mixer, float* buffer, int frameCount, bool cut) {
    mixEveryVoice<true>(mixer, buffer, frameCount, cut);
}

void dropCarries(Mixer& mixer) {
    for (int i = 0; i < mixedVoices; ++i) {
        Voice& v = mixer.voices[i];
        if (!v.carried) continue;
        v.carried = false;
        if (v.rampFramesLeft != 0) advanceRamp(v, 0, v.carriedLeft, v.carriedRight);
    }
}

}  // namespace zx
