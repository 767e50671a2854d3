// The voice update: period, volume and panning into a voice step, target levels, and new notes
// on the voice pair.
#include "music/voice_update.h"

#include "music/periods.h"

#include <algorithm>
#include <cstdlib>

namespace zx {

namespace {

// The voice's target levels from its volume and a panning (255 = fully left).
void setTargets(Voice& v, int32_t panning) {
    v.targetLeft = v.volume * panning / 255;
    v.targetRight = v.volume * (255 - panning) / 255;
}

// From the given frame, forward: a ping-pong voice that was moving backward would otherwise
// read before its first frame.
void restartVoice(Voice& v, uint32_t frame) {
    v.positionInt = static_cast<int32_t>(frame);
    v.positionFrac = 0;
    v.direction = directionForward;
    v.startOffset = 0;
}

// A new note while the channel's voice still plays: the old note goes on, fading out over one
// ramp, on the voice it has, and the channel moves to the other voice of its pair (c or c + 32),
// which receives a copy of the old one. Returns the channel's voice.
Voice* pairVoice(Mixer& mixer, Channel& c) {
    Voice* v = c.voice;
    if (v->sample == nullptr) return v;
    Voice& other = mixer.voices[v->index < maxChannels ? v->index + maxChannels : v->index - maxChannels];
    const int32_t otherIndex = other.index;
    other = *v;
    other.index = otherIndex;
    v->volume = 0;
    v->targetLeft = 0;
    v->targetRight = 0;
    c.voice = &other;
    return &other;
}

// The voice's step for a frequency at the output rate, in 32.32.
void setVoiceStep(Voice& v, int32_t frequency, int32_t outputRate) {
    const uint32_t rate = static_cast<uint32_t>(outputRate);
    const uint32_t hz = static_cast<uint32_t>(frequency);
    v.stepInt = hz / rate;
    v.stepFrac = static_cast<uint32_t>((static_cast<uint64_t>(hz % rate) << 32) / rate);
}

}  // namespace

void updateVoice(Engine& engine, Channel& c, const Sample& sample) {
    if (c.voice == nullptr) return;
    const Module& song = *engine.song;
    const int64_t period = static_cast<int64_t>(c.period) + c.periodOffset;
    if (period == 0) c.updateFlags &= ~flagFrequency;
    Voice* v = c.voice;

    if (c.updateFlags & flagTrigger) {
        v = pairVoice(engine.mixer, c);
        v->sample = &sample;
        if (static_cast<uint64_t>(v->startOffset) >= static_cast<uint64_t>(sample.loopStart) + sample.loopLength)
            v->startOffset = 0;
        restartVoice(*v, v->startOffset);
        v->currentLeft = 0;
        v->currentRight = 0;
        v->rampFramesLeft = 0;
    }

    if (c.updateFlags & flagVolume) {
        // Step by step in single precision: the rounding of each product is part of the result.
        const float f1 = static_cast<float>(c.volumeEnvelope.level);
        const float f2 = static_cast<float>(c.volume + c.volumeOffset) * f1;
        const float f3 = static_cast<float>(c.fadeLevel) * f2;
        const float g = static_cast<float>(engine.player.globalVolume) * f3;
        v->volume = static_cast<int32_t>(g * 255.0f / 34359738368.0f);
        setTargets(*v, v->panning);
    }

    if (c.updateFlags & flagPanning) {
        const int32_t swing = (128 - std::abs(c.panning - 128)) / 32;
        v->panning = std::clamp(c.panning + (c.panningEnvelope.level - 32) * swing, 0, 255);
        setTargets(*v, v->panning);
    }

    if (c.updateFlags & flagFrequency)
        setVoiceStep(*v, frequencyOf(song, c.period, c.periodOffset), engine.mixer.outputRate);

    if (c.updateFlags & flagRestart) restartVoice(*v, 0);
}

}  // namespace zx
