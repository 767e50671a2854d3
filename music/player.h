// The pattern player: rows, ticks, the volume column; the song's reset to its start.
#pragma once

#include "music/engine_state.h"

void playTick(Module* module);
void processRow(Module* module);
void processTick(Module* module);
void setTempo(Module* module, int bpm);
// Song position, speed, tempo and global volume at the start; the channels cleared and bound
// to their first voices.
void resetSong(Module* module);
// Order positions the song plays: songLength, kept inside the order table.
int songEnd(const Module& module);
// The volume-column byte's action on a row's first tick and on its later ticks.
void applyVolumeColumnRow(Channel& channel, uint8_t volume);
void applyVolumeColumnTick(Channel& channel, uint8_t volume);
