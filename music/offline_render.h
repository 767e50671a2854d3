// Renders a song to 16-bit stereo PCM without a device, through the same block renderer that
// fills the device's ring: the frames come out exactly as the device would play them.
#pragma once

#include "music/engine.h"

#include <cstdint>

namespace zx {

// Sets the engine up to render the song from its start at rate; false for a null song or bad rate.
bool beginOfflineRender(Engine& engine, const Module* song, int rate = defaultOutputRate);
// The next frames of the song, left then right per frame.
void renderFrames(Engine& engine, int16_t* destination, int64_t frames);

}  // namespace zx
