// A small generated song that exercises the engine (looped, ping-pong and one-shot samples of
// both widths, envelopes, key-offs and common effects on every channel): benchmark input,
// fuzzing seed and test fixture.
#pragma once

#include "tools/common/xm_writer.h"

XmSong exampleSong(int channels = 8, int patterns = 4);
