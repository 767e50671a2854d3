// The pattern player: rows and ticks through the order list, the song's reset to its start,
// seeking, and the watch on the first pass through the order list.
#pragma once

#include "music/engine.h"

namespace zx {

// One tick of the song: the row's first tick or a later one, then the tick count.
void playTick(Engine& engine);
// Song position, speed, tempo and global volume at the start; the channels cleared and bound
// to their first voices (the mixer visits only the voices of the song's channels); the samples' finetunes as loaded;
// the pass from the start.
void resetSong(Engine& engine);
// The next tick starts the first row of the order, as a position jump there would; the pass
// starts over there, the orders before it counting as played.
void seekOrder(Engine& engine, int order);
bool songPassEnded(const Engine& engine);
// Frames played before the row that starts the second pass (valid once it ended).
int64_t songPassFrames(const Engine& engine);
// Watches for the end of the next pass from here, the order being played counting as played
// (a player that loops calls it once a pass has ended).
void restartSongPass(Engine& engine);

}  // namespace zx
