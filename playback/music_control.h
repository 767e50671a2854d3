// Music start and stop: how the show drives its music (the page also runs the mixing passes,
// playback/wave_output.h), and the show's engine on the wave output.
#pragma once

#include "music/engine.h"

// Loads the song from the program's own image and plays it on the wave device; throws "Failed to
// init sound system" when no device opens. A song that does not load plays as silence.
void musicStart();
// Stops the playback, frees the song and closes the device.
void musicStop();
// Plays an engine whose song was started at the open output's rate on the wave output; false
// without an open output, or for an engine without a song or set up for another rate.
bool startPlayback(zx::Engine& engine);
