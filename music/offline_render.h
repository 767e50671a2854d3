// Renders a module to 16-bit stereo PCM without a device, through the same block renderer
// that fills the device's ring: the frames come out exactly as the device would play them.
#pragma once

#include "music/music.h"

#include <cstdint>

// Resets the module to its start for rendering at rate; false for a null module or bad rate.
bool beginOfflineRender(Module* module, int rate = 44100);
// The next frames of the song, left then right per frame.
void renderFrames(int16_t* destination, int64_t frames);
// Releases the rendering buffers (freeModule does it too).
void endOfflineRender(Module* module);
