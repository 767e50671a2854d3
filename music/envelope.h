// The two instrument envelopes of a channel: the per-tick step through the points with
// sustain and loop, and the jump to a given tick (effect L), both on the same 16.16 segments.
#pragma once

#include "music/records.h"

namespace zx {

// Back to the first point at the given level, not done (a new note).
void resetEnvelope(EnvelopeCursor& cursor, int32_t level);
// One tick of the envelope; the player calls it while the envelope is on and not done, and
// sets the envelope's flag (volume or panning) itself.
void stepEnvelope(EnvelopeCursor& cursor, const Envelope& envelope, bool keyOff);
// Places the cursor at the given tick as if it had been stepped there from the first point,
// passing over sustain and loop.
void setEnvelopePosition(EnvelopeCursor& cursor, const Envelope& envelope, int tick);

}  // namespace zx
