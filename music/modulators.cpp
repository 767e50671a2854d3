// Modulators: waveforms at a position, turned into this tick's period or volume offset.
#include "music/modulators.h"

#include "music/xm_codes.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

// Six decimals on purpose: the sine peaks stay just below 1, so a full swing truncates to 255
// (or 63 for auto-vibrato) rather than 256.
constexpr double modulatorPi = 3.141592;
constexpr float autoVibratoPi = 3.141592f;

// Sine (0), ramp (1) and square (2) amplitude 0 ... 255 at a signed position -32 ... 31.
int modulatorAmplitude(int waveform, int position) {
    switch (waveform) {
        case waveformSine: return static_cast<int>(std::fabs(std::sin(position * 2 * modulatorPi / 64.0)) * 256.0);
        case waveformRamp: {
            const uint8_t ramp = static_cast<uint8_t>((position & 31) * 8);
            return position < 0 ? 255 - ramp : ramp;
        }
        default: return 255;
    }
}

// A vibrato or tremolo position after a step by speed: -32 ... 31, round and round.
int8_t advancePosition(int8_t position, uint8_t speed) {
    int next = position + speed;
    if (next > 31) next -= 64;
    return static_cast<int8_t>(next);
}

}  // namespace

void autoVibrato(Channel& c, const Instrument& in) {
    const int p = c.autoVibratoPosition;
    int v = 0;
    switch (in.vibratoType) {
        case autoVibratoSine: {
            // The angle is a float (the constant is one), the sine the library's double one.
            const float angle = static_cast<float>(p * 2) * autoVibratoPi / 256.0f;
            v = static_cast<int>(std::sin(static_cast<double>(angle)) * 64.0);
            break;
        }
        case autoVibratoSquare: v = p < 128 ? 64 : -64; break;
        case autoVibratoRampDown: v = (128 - ((p + 128) % 256)) >> 1; break;
        case autoVibratoRampUp: v = (128 - ((256 - p + 128) % 256)) >> 1; break;
        default: break;  // undefined waveforms: no auto-vibrato
    }
    v *= in.vibratoDepth;
    if (in.vibratoSweep != 0) v = v * c.autoVibratoSweepCount / in.vibratoSweep;
    c.periodOffset += v >> 6;
    c.autoVibratoSweepCount = std::min<int32_t>(c.autoVibratoSweepCount + 1, in.vibratoSweep);
    c.autoVibratoPosition += in.vibratoRate;
    if (c.autoVibratoPosition > 255) c.autoVibratoPosition -= 256;
    c.updateFlags |= flagFrequency;
}

void vibrato(Channel& c) {
    const int p = c.vibratoPosition;
    const int a = ((modulatorAmplitude(c.waveforms & 3, p) * c.vibratoDepth) >> 7) * 4;
    c.periodOffset = p >= 0 ? -a : a;
    c.updateFlags |= flagFrequency;
}

void tremolo(Channel& c) {
    const int p = c.tremoloPosition;
    const int waveform = (c.waveforms >> 4) & 3;
    // Waveform 3 is a sine here, unlike vibrato's square.
    const int a = modulatorAmplitude(waveform == waveformRandom ? waveformSine : waveform, p);
    int offset = (a * c.tremoloDepth) >> 6;
    if (p >= 0) {
        if (c.volume + offset > 64) offset = 64 - c.volume;
    } else {
        if (c.volume - offset < 0) offset = c.volume;
        offset = -offset;
    }
    c.volumeOffset = offset;
    c.tremoloPosition = advancePosition(c.tremoloPosition, c.tremoloSpeed);
    c.updateFlags |= flagVolume;
}

void tremor(Channel& c) {
    if (c.tremorCount >= c.tremorOn) c.volumeOffset = -c.volume;
    c.tremorCount += 1;
    if (c.tremorCount >= c.tremorOn + c.tremorOff) c.tremorCount = 0;
    c.updateFlags |= flagVolume;
}

void advanceVibrato(Channel& c) { c.vibratoPosition = advancePosition(c.vibratoPosition, c.vibratoSpeed); }

}  // namespace zx
