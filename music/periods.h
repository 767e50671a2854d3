// Periods and frequencies: the two period tables, a note's period under the song's table,
// tone portamento, and the frequency a period gives.
#pragma once

#include "music/records.h"

namespace zx {

int32_t linearPeriod(int note, int finetune);
int32_t amigaPeriod(int note, int finetune);
// The period of a note under the song's table (linear or Amiga).
int32_t notePeriod(const Module& song, int note, int finetune);
// The period towards the portamento target by the portamento speed; frequency flag.
void tonePortamento(Channel& channel);
// The frequency of period + offset in Hz under the song's table, at least 100 Hz; the offset
// must not cancel the period.
int32_t frequencyOf(const Module& song, int32_t period, int32_t offset);

}  // namespace zx
