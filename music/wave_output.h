// Wave output: the looping ring the device plays, filled block by block from one engine, and
// the mixing thread that keeps the ring two seconds ahead of the device. There is one sound
// device, so there is one wave output per program.
#pragma once

#include "music/engine.h"

// False unless the stream operations are registered and the device opens at rate.
bool openOutput(int rate);
void closeOutput();
// Renders the first two seconds of the engine's song from where it stands, starts the device
// looping and the mixing thread. False without an open output, or for an engine without a
// song or set up for another rate.
bool startPlayback(Engine& engine);
// Holds the device still, the ring as rendered, or lets it go on; the mixing thread idles meanwhile.
void pauseOutput(bool paused);
// Ends the mixing thread and releases the engine; the device keeps looping its ring.
void stopPlayback();
// One pass of the mixing thread: renders every block from the next one up to the one the device plays.
void mixAhead();
// The engine being played; null when none.
const Engine* playingEngine();
// The ring block being rendered next (readable from any thread).
int32_t nextRingBlock();

// The device's ring: two seconds of 20 ms blocks (a buffer setting of 1000 ms, doubled).
inline constexpr int32_t deviceRingBlocks = 1000 / 20 * 2;
