// The hand-over of a channel's state to its mixer voice, and the voice pairing of new notes.
#pragma once

#include "music/engine.h"

// Carries what the channel's update flags name into its voice: a new note, volume, panning,
// frequency, a restart from the first frame.
void updateVoice(Engine& engine, Channel& channel, const Sample& sample);
// A new note while the channel's voice still plays: the old note goes on, fading out over one
// ramp, on the voice it has, and the channel moves to the other voice of its pair (c or c + 32),
// which receives a copy of the old one. Returns the channel's voice.
Voice* pairVoice(Mixer& mixer, Channel& channel);
