// The hand-over of a channel's state to its mixer voice, and the voice pairing of new notes.
#pragma once

#include "music/engine.h"

namespace zx {

// Carries what the channel's update flags name into its voice: a new note (on the other voice
// of the channel's pair while the old note still sounds), volume, panning, frequency, a
// restart from the first frame.
void updateVoice(Engine& engine, Channel& channel, const Sample& sample);

}  // namespace zx
