// Envelopes, modulators, periods and the hand-over of a channel's state to its voice.
#pragma once

#include "music/music.h"

enum class Envelope { volume, panning };

void resetNote(Channel& channel, const Sample& sample);
void stepEnvelope(Channel& channel, const Instrument& instrument, Envelope which);
void autoVibrato(Channel& channel, const Instrument& instrument);
void vibrato(Channel& channel);
void tremolo(Channel& channel);
void tremor(Channel& channel);
void tonePortamento(Channel& channel);
int32_t linearPeriod(int note, int finetune);
int32_t amigaPeriod(int note, int finetune);
void updateVoice(Channel& channel, Sample* sample, const Module& module);
