// A song that runs every effect number and volume-column kind on instruments with envelopes,
// auto-vibrato and every loop kind: the render and truncation tests play it on both frequency tables.
#pragma once

#include "tools/common/xm_writer.h"

XmSong everyEffectSong(bool linear);
