// The volume column: the byte's action on a row's first tick and on its later ticks.
#pragma once

#include "music/records.h"

namespace zx {

void applyVolumeColumnRow(Channel& channel, uint8_t volume);
void applyVolumeColumnTick(Channel& channel, uint8_t volume);

}  // namespace zx
