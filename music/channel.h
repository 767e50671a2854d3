// What a new note and the volume steps do to a channel.
#pragma once

#include "music/records.h"

namespace zx {

// The sample's volume and panning, envelopes, fade and modulator positions from the start.
void resetNote(Channel& channel, const Sample& sample);
// Volume down (not below 0) or up (not above 64) by an amount; volume flag.
void volumeDown(Channel& channel, int amount);
void volumeUp(Channel& channel, int amount);
// A slide by one of a parameter's nibbles: up by the high one when it is set, otherwise down
// by the low one, kept within low ... high.
int nibbleSlide(int value, uint8_t parameter, int low, int high);

}  // namespace zx
