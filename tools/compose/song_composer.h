// The show's song, composed in code: 8 channels, speed 6, 125 BPM, Amiga periods, D minor,
// about 136 s from the start to the wrap to its restart position.
#pragma once

#include "tools/common/xm_writer.h"

// Deterministic: the same song, byte for byte, on every build.
XmSong composeSong();
