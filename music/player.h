// The pattern player: rows, ticks, the volume column and the effects.
#pragma once

#include "music/music.h"

void playTick(Module* module);
void processRow(Module* module);
void processTick(Module* module);
void setTempo(Module* module, int bpm);
