// The modulators a channel runs per tick: the instrument's auto-vibrato and the effects'
// vibrato, tremolo and tremor.
#pragma once

#include "music/records.h"

namespace zx {

void autoVibrato(Channel& channel, const Instrument& instrument);
void vibrato(Channel& channel);
void tremolo(Channel& channel);
void tremor(Channel& channel);
// The vibrato position's step by the speed, wrapping within -32 ... 31.
void advanceVibrato(Channel& channel);

}  // namespace zx
