// Modulators: waveforms at a position, turned into this tick's period or volume offset.
#include "music/modulators.h"

#include "music/xm_codes.h"

#include <algorithm>

namespace zx {

namespace {

// The sines as tables, a tick's modulators being a sine each, over a quarter period (the rest
// by symmetry): the vibrato's |sin(p x 2 x 3.141592 / 64)| x 256 for p = 0 ... 16 (of 64
// positions to the period), and the auto-vibrato's sin(float(p x 2) x 3.141592f / 256) x 64 for
// p = 0 ... 64 (of 256), both truncated. Pi to six decimals on purpose: the peaks stay just below
// 1, so a full swing truncates to 255 (or 63) rather than 256. (Tests check every position
// against the formula.)
constexpr uint8_t vibratoQuarter[17] = {0, 25, 49, 74, 97, 120, 142, 162, 181, 197, 212, 225, 236, 244, 251, 254, 255};
constexpr int8_t autoVibratoQuarter[65] = {0,  1,  3,  4,  6,  7,  9,  10, 12, 14, 15, 17, 18, 20, 21, 23, 24,
                                           25, 27, 28, 30, 31, 32, 34, 35, 36, 38, 39, 40, 41, 42, 44, 45, 46,
                                           47, 48, 49, 50, 51, 52, 53, 54, 54, 55, 56, 57, 57, 58, 59, 59, 60,
                                           60, 61, 61, 62, 62, 62, 63, 63, 63, 63, 63, 63, 63, 63};

// Sine (0), ramp (1) and square (2) amplitude 0 ... 255 at a signed position -32 ... 31.
int modulatorAmplitude(int waveform, int position) {
    switch (waveform) {
        case waveformSine: {
            const int distance = std::min(position < 0 ? -position : position, 32);
            return vibratoQuarter[distance <= 16 ? distance : 32 - distance];
        }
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
            const int half = p & 127;
            v = autoVibratoQuarter[half <= 64 ? half : 128 - half];
            if (p >= 128) v = -v;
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
