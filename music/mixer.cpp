// The software mixer. A voice is rendered in passes: each pass runs up to the next loop
// boundary, the end of a volume ramp or the end of the buffer, so the inner loops need
// no bounds test and no branch on the loop mode (the loader's guard frame covers the
// interpolation's read one frame ahead).
#include "music/mixer.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t rampFrames = 128;
float rampReciprocal = 1.0f / 128;

constexpr int64_t fixedOne = int64_t{1} << 32;  // 1.0 in 32.32

int64_t positionOf(const Voice& v) { return static_cast<int64_t>(static_cast<uint64_t>(v.positionInt) << 32 | v.positionFrac); }

void storePosition(Voice& v, int64_t position) {
    v.positionInt = static_cast<int32_t>(position >> 32);
    v.positionFrac = static_cast<uint32_t>(position);
}

// Linear interpolation at a 32.32 position; the weight is the fraction's upper 31 bits.
inline float interpolate(const int16_t* data, uint64_t position) {
    const int32_t i = static_cast<int32_t>(position >> 32);
    const float weight = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(position) >> 1)) *
                         (1.0f / 2147483648.0f);
    const float a = data[i];
    return a + weight * (static_cast<float>(data[i + 1]) - a);
}

// Constant gains: two frames per iteration, odd counts finish with one more.
uint64_t renderSteady(float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, float gainLeft,
                      float gainRight) {
    for (; n >= 2; n -= 2, out += 4) {
        const float s0 = interpolate(data, position);
        position += delta;
        const float s1 = interpolate(data, position);
        position += delta;
        out[0] += s0 * gainLeft;
        out[1] += s0 * gainRight;
        out[2] += s1 * gainLeft;
        out[3] += s1 * gainRight;
    }
    if (n) {
        const float s = interpolate(data, position);
        position += delta;
        out[0] += s * gainLeft;
        out[1] += s * gainRight;
    }
    return position;
}

uint64_t renderRamp(float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, float& gainLeft,
                    float& gainRight, float stepLeft, float stepRight) {
    for (; n > 0; --n, out += 2) {
        const float s = interpolate(data, position);
        position += delta;
        out[0] += s * gainLeft;
        out[1] += s * gainRight;
        gainLeft += stepLeft;
        gainRight += stepRight;
    }
    return position;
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
bool prepareRamp(Voice& v) {
    if (v.rampFramesLeft != 0 && v.targetLeft == v.lastTargetLeft && v.targetRight == v.lastTargetRight) return true;
    v.lastTargetLeft = v.targetLeft;
    v.lastTargetRight = v.targetRight;
    const int32_t differenceLeft = v.targetLeft - v.currentLeft / 256;
    const int32_t differenceRight = v.targetRight - v.currentRight / 256;
    v.rampStepLeft = differenceLeft ? static_cast<float>(differenceLeft) * (1.0f / 255.0f) * rampReciprocal : 0.0f;
    v.rampStepRight = differenceRight ? static_cast<float>(differenceRight) * (1.0f / 255.0f) * rampReciprocal : 0.0f;
    v.rampFramesLeft = differenceLeft || differenceRight ? rampFrames : 0;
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
    if (v.direction == 1) {
        if (position - end >= period) position -= period * ((position - end) / period);
        position = 2 * end - position - 1;
        v.direction = 2;
        if (position < start) {
            position = 2 * start - position - 1;
            v.direction = 1;
        }
    } else {
        if (start - position >= period) position += period * ((start - position) / period);
        position = 2 * start - position - 1;
        v.direction = 1;
        if (position >= end) {
            position = 2 * end - position - 1;
            v.direction = 2;
        }
    }
    // A mirror at a loop start of 0 can land a hair before the first frame.
    position = std::max<int64_t>(position, 0);
}

void mixVoice(Voice& v, float* out, int frameCount) {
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
        const bool forward = v.direction == 1;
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

        const bool ramp = prepareRamp(v);
        if (ramp) n = std::min(n, v.rampFramesLeft);
        const bool atBoundary = boundary == n;

        const uint64_t delta = forward ? step : ~step + 1;
        uint64_t p = static_cast<uint64_t>(position);
        if (ramp) {
            float gainLeft = static_cast<float>(v.currentLeft) / (256.0f * 255.0f);
            float gainRight = static_cast<float>(v.currentRight) / (256.0f * 255.0f);
            p = renderRamp(out, n, s.data, p, delta, gainLeft, gainRight, v.rampStepLeft, v.rampStepRight);
            v.currentLeft = static_cast<int32_t>(std::lround(gainLeft * (256.0f * 255.0f)));
            v.currentRight = static_cast<int32_t>(std::lround(gainRight * (256.0f * 255.0f)));
            v.rampFramesLeft -= n;
            if (v.rampFramesLeft == 0) {
                v.rampStepLeft = 0;
                v.rampStepRight = 0;
                v.currentLeft = v.targetLeft * 256;
                v.currentRight = v.targetRight * 256;
            }
        } else {
            p = renderSteady(out, n, s.data, p, delta, static_cast<float>(v.targetLeft) / 255.0f,
                             static_cast<float>(v.targetRight) / 255.0f);
        }
        position = static_cast<int64_t>(p);
        out += 2 * n;
        remaining -= n;

        if (!atBoundary) continue;  // a ramp ended, or the buffer is done
        if (s.loopType == 2) {
            position = wrapForward(position, end, end - start);
        } else if (s.loopType == 4) {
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

void setMixerRate(int rate) {
    rampFrames = std::max(rate * 128 / 44100, 1);
    rampReciprocal = 1.0f / static_cast<float>(rampFrames);
}

int rampFrameCount() { return rampFrames; }

void clearVoices() {
    for (int i = 0; i < voiceCount; ++i) {
        voices[i] = Voice{};
        voices[i].index = i;
        voices[i].stepInt = 1;
    }
}

void mixVoices(float* buffer, int frameCount) {
    if (frameCount < 1) return;
    for (int i = 0; i < mixedVoices; ++i)
        if (voices[i].sample) mixVoice(voices[i], buffer, frameCount);
}

void convertBlock(int16_t* destination, const float* source, int frameCount) {
    if (!destination || !source || frameCount < 1) return;
    for (int i = 0; i < 2 * frameCount; ++i) {
        // Clipping before rounding gives the same result and keeps the conversion in range.
        const float x = std::clamp(source[i], -32768.0f, 32767.0f);
        destination[i] = static_cast<int16_t>(std::lrint(x));
    }
}
