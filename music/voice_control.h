// Modulators, volume steps, periods and the hand-over of a channel's state to its voice.
#pragma once

#include "music/engine_state.h"

void resetNote(Channel& channel, const Sample& sample);
void autoVibrato(Channel& channel, const Instrument& instrument);
void vibrato(Channel& channel);
void tremolo(Channel& channel);
void tremor(Channel& channel);
void tonePortamento(Channel& channel);
// Volume down (not below 0) or up (not above 64) by an amount; volume flag.
void volumeDown(Channel& channel, int amount);
void volumeUp(Channel& channel, int amount);
// The vibrato position's step by the speed, wrapping within -32 ... 31.
void advanceVibrato(Channel& channel);
int32_t linearPeriod(int note, int finetune);
int32_t amigaPeriod(int note, int finetune);
void updateVoice(Channel& channel, Sample* sample, const Module& module);
