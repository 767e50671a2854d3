// Finds where one pass through a song's order list ends while it renders: the first row
// start that would go back to an order position already played (the wrap to the restart
// position, or a jump back). Watches the player's order state through the module's tick
// routine; the player itself is unchanged.
#pragma once

#include "music/music.h"

#include <cstdint>

// Call after the module is set up for rendering (beginOfflineRender).
void watchSongPass(Module* module);
bool songPassEnded();
// Frames rendered before the row that starts the second pass.
int64_t songPassFrames();
