// Note reset and volume steps.
#include "music/channel.h"

#include "music/envelope.h"
#include "music/xm_codes.h"

#include <algorithm>

namespace zx {

void resetNote(Channel& c, const Sample& sample) {
    c.volume = sample.volume;
    c.panning = sample.panning;
    resetEnvelope(c.volumeEnvelope, 64);
    resetEnvelope(c.panningEnvelope, 32);
    c.keyOff = 0;
    c.fadeLevel = 65536;
    c.autoVibratoPosition = 0;
    c.autoVibratoSweepCount = 0;
    // Waveform values 4 and above keep their position across notes.
    if ((c.waveforms & 0x0F) < waveformKeepPosition) c.vibratoPosition = 0;
    // Tremolo's waveform is the high nibble and vibrato's the low one, so each position restarts
    // on its own: 0x40 restarts vibrato and keeps tremolo's place.
    if ((c.waveforms >> 4) < waveformKeepPosition) c.tremoloPosition = 0;
    c.tremorCount = 0;
    c.updateFlags |= flagVolume | flagPanning;
}

void volumeDown(Channel& c, int amount) {
    c.volume = std::max(c.volume - amount, 0);
    c.updateFlags |= flagVolume;
}

void volumeUp(Channel& c, int amount) {
    c.volume = std::min(c.volume + amount, 64);
    c.updateFlags |= flagVolume;
}

int nibbleSlide(int value, uint8_t parameter, int low, int high) {
    // A set high nibble wins and the low one is ignored: 0x35 takes 62 to 65, cut to a high of 64.
    // Parameter 0 falls through and subtracts 0.
    if (parameter >> 4) return std::min(value + (parameter >> 4), high);
    return std::max(value - (parameter & 0x0F), low);
}

}  // namespace zx
