// The pattern player: rows, ticks, the volume column and the effects.
#pragma once

#include "music/music.h"

void playTick(Module* module);
void processRow(Module* module);
void processTick(Module* module);
void setTempo(Module* module, int bpm);
// The volume-column byte's action on a row's first tick and on its later ticks.
void applyVolumeColumnRow(Channel& channel, uint8_t volume);
void applyVolumeColumnTick(Channel& channel, uint8_t volume);
