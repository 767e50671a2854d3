// The engine's program-wide tables.
#include "music/music.h"

Channel channels[maxChannels];
Voice voices[voiceCount];
Sample emptySample;
Instrument emptyInstrument;
int32_t outputRate = 44100;
