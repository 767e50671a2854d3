// Wave output: the looping ring the device plays, the block renderer that fills it (player
// ticks at exact frame positions between mixer runs), and the mixing thread that keeps the
// ring two seconds ahead of the device.
#pragma once

#include "music/engine_state.h"

// False unless the stream operations are registered and the device opens at rate.
bool openOutput(int rate);
void closeOutput();
// Renders the first two seconds, starts the device looping and the mixing thread.
bool startPlayback(Module* module);
// The same from wherever the module's song position stands (a player moving through the song).
bool startPlaybackHere(Module* module);
// Holds the device still, the ring as rendered, or lets it go on; the mixing thread idles meanwhile.
void pauseOutput(bool paused);
// Ends the mixing thread and releases the playback buffers; the device keeps looping its ring.
bool stopPlayback(Module* module);
void fillBlock();
// One pass of the mixing thread: renders every block from the next one up to the one the device plays.
void mixAhead();
void mixingThread();
Module* playingModule();

// The device's ring: two seconds of 20 ms blocks (a buffer setting of 1000 ms, doubled).
inline constexpr int32_t deviceRingBlocks = 1000 / 20 * 2;

// The output sizes for a rate and a ring of ringBlocks blocks, without a device (offline
// renders); false below 1000 Hz.
bool configureOutput(int rate, int32_t ringBlocks = deviceRingBlocks);
// The one start of every rendering, played or offline: the song reset to its start, the ring
// and the mix buffer allocated, the first block next.
void beginRendering(Module* module);
