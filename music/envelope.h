// The two instrument envelopes of a channel: the per-tick step through the points with
// sustain and loop, and the jump to a given tick (effect L), both on the same 16.16 segments.
#pragma once

#include "music/music.h"

enum class Envelope { volume, panning };

// One tick of the envelope; the player calls it while the envelope is on and not done.
void stepEnvelope(Channel& channel, const Instrument& instrument, Envelope which);
// Places the envelope at the given tick as if it had been stepped there from its first point,
// passing over sustain and loop.
void setEnvelopePosition(Channel& channel, const Instrument& instrument, Envelope which, int tick);
