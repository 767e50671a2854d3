// Per-channel operations the player applies every tick (note reset, the three modulators,
// tremor, tone portamento, volume steps, the two period tables) and updateVoice, which carries
// a channel's state into its mixer voice and pairs voices when a new note starts.
#include "music/voice_control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Six decimals on purpose: the sine peaks stay just below 1, so a full swing truncates to 255
// (or 63 for auto-vibrato) rather than 256.
constexpr double modulatorPi = 3.141592;
constexpr float autoVibratoPi = 3.141592f;

// Capped so that an absurd period cannot overflow the conversion; no real pitch comes near.
int32_t linearFrequency(int64_t period, int64_t offset) {
    const double f = 8363.0 * std::pow(2.0, static_cast<double>(4608 - period + offset) / 768.0);
    return static_cast<int32_t>(std::min(f, 2147483647.0));
}

// The integer part of 2^((132 - k) / 12) x 13.375: the Amiga period of note k at finetune 0.
int32_t amigaBase(int note) {
    return static_cast<int32_t>(std::pow(2.0, (132 - note) / 12.0) * 13.375);
}

}  // namespace

void resetNote(Channel& c, const Sample& sample) {
    c.volume = sample.volume;
    c.panning = sample.panning;
    c.volumeEnvelopeLevel = 64;
    c.volumeEnvelopePoint = 0;
    c.volumeEnvelopeTick = 0;
    c.volumeEnvelopeSlope = 0;
    c.volumeEnvelopeDone = 0;
    c.panningEnvelopeLevel = 32;
    c.panningEnvelopePoint = 0;
    c.panningEnvelopeTick = 0;
    c.panningEnvelopeSlope = 0;
    c.panningEnvelopeDone = 0;
    c.keyOff = 0;
    c.fadeLevel = 65536;
    c.autoVibratoPosition = 0;
    c.autoVibratoSweepCount = 0;
    // Waveform values 4 and above keep their position across notes.
    if ((c.waveforms & 0x0F) < waveformKeepPosition) c.vibratoPosition = 0;
    if ((c.waveforms >> 4) < waveformKeepPosition) c.tremoloPosition = 0;
    c.tremorCount = 0;
    c.updateFlags |= flagVolume | flagPanning;
}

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

namespace {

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

}  // namespace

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
    int next = p + c.tremoloSpeed;
    if (next > 31) next -= 64;
    c.tremoloPosition = static_cast<int8_t>(next);
    c.updateFlags |= flagVolume;
}

void tremor(Channel& c) {
    if (c.tremorCount >= c.tremorOn) c.volumeOffset = -c.volume;
    c.tremorCount += 1;
    if (c.tremorCount >= c.tremorOn + c.tremorOff) c.tremorCount = 0;
    c.updateFlags |= flagVolume;
}

void volumeDown(Channel& c, int amount) {
    c.volume = std::max(c.volume - amount, 0);
    c.updateFlags |= flagVolume;
}

void volumeUp(Channel& c, int amount) {
    c.volume = std::min(c.volume + amount, 64);
    c.updateFlags |= flagVolume;
}

void advanceVibrato(Channel& c) {
    int next = c.vibratoPosition + c.vibratoSpeed;
    if (next > 31) next -= 64;
    c.vibratoPosition = static_cast<int8_t>(next);
}

void tonePortamento(Channel& c) {
    const int32_t step = c.portamentoSpeed * 4;
    if (c.period < c.portamentoTarget)
        c.period = std::min(c.period + step, c.portamentoTarget);
    else if (c.period > c.portamentoTarget)
        c.period = std::max(c.period - step, c.portamentoTarget);
    c.updateFlags |= flagFrequency;
}

int32_t linearPeriod(int note, int finetune) {
    return 7680 - note * 64 - finetune / 2;
}

int32_t amigaPeriod(int note, int finetune) {
    const int32_t base = amigaBase(note);
    if (finetune < 0 && note != 0) return base - ((base - amigaBase(note - 1)) * -finetune) / 128;
    return base + ((amigaBase(note + 1) - base) * finetune) / 128;
}

void updateVoice(Channel& c, Sample* sample, const Module& module) {
    if (c.voice == nullptr) return;
    Voice* v = c.voice;
    const int64_t period = static_cast<int64_t>(c.period) + c.periodOffset;
    if (period == 0) c.updateFlags &= ~flagFrequency;

    if (c.updateFlags & flagTrigger) {
        if (v->sample != nullptr) {
            // The old note keeps playing on its own voice and fades out over one ramp there;
            // the new note takes the other voice of the pair.
            Voice& other = voices[v->index < maxChannels ? v->index + maxChannels : v->index - maxChannels];
            const int32_t otherIndex = other.index;
            other = *v;
            other.index = otherIndex;
            v->volume = 0;
            v->targetLeft = 0;
            v->targetRight = 0;
            c.voice = &other;
            v = &other;
        }
        v->sample = sample;
        if (static_cast<uint64_t>(v->startOffset) >=
            static_cast<uint64_t>(sample->loopStart) + sample->loopLength)
            v->startOffset = 0;
        v->positionInt = static_cast<int32_t>(v->startOffset);
        v->positionFrac = 0;
        v->direction = directionForward;
        v->startOffset = 0;
        v->currentLeft = 0;
        v->currentRight = 0;
        v->rampFramesLeft = 0;
    }

    if (c.updateFlags & flagVolume) {
        // Step by step in single precision: the rounding of each product is part of the result.
        const float f1 = static_cast<float>(c.volumeEnvelopeLevel);
        const float f2 = static_cast<float>(c.volume + c.volumeOffset) * f1;
        const float f3 = static_cast<float>(c.fadeLevel) * f2;
        const float g = static_cast<float>(module.globalVolume) * f3;
        v->volume = static_cast<int32_t>(g * 255.0f / 34359738368.0f);
        v->targetLeft = v->volume * v->panning / 255;
        v->targetRight = v->volume * (255 - v->panning) / 255;
    }

    if (c.updateFlags & flagPanning) {
        const int32_t swing = (128 - std::abs(c.panning - 128)) / 32;
        const int32_t p = std::clamp(c.panning + (c.panningEnvelopeLevel - 32) * swing, 0, 255);
        v->panning = p;
        v->targetLeft = v->volume * p / 255;
        v->targetRight = v->volume * (255 - p) / 255;
    }

    if (c.updateFlags & flagFrequency) {
        int32_t f = (module.flags & linearFrequencies) ? linearFrequency(c.period, c.periodOffset)
                                       : static_cast<int32_t>(14317056 / period);
        if (f < 100) f = 100;
        const uint32_t rate = static_cast<uint32_t>(outputRate);
        const uint32_t hz = static_cast<uint32_t>(f);
        v->stepInt = hz / rate;
        v->stepFrac = static_cast<uint32_t>((static_cast<uint64_t>(hz % rate) << 32) / rate);
    }

    // From the sample's first frame, forward: a ping-pong voice that was moving backward would
    // otherwise read before its first frame.
    if (c.updateFlags & flagRestart) {
        v->positionInt = 0;
        v->positionFrac = 0;
        v->direction = directionForward;
        v->startOffset = 0;
    }
}
