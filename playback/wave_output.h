// Wave output: the looping ring the device plays, filled block by block from a block source, and
// the mixing thread that keeps the ring two seconds ahead of the device. There is one sound
// device, so there is one wave output per program.
#pragma once

#include <cstdint>

// What fills the ring: renders the next frames (16-bit stereo, left then right) into destination.
struct BlockSource {
    void (*render)(void* context, int16_t* destination, int32_t frames);
    void* context;
};

// False unless the device opens at rate (1,000 Hz or more: below, a block would hold no frame).
bool openOutput(int rate);
void closeOutput();
// The open output's rate; 0 when none is open.
int32_t outputRate();
// Renders the first two seconds from the source, starts the device looping and the mixing
// thread. False without an open output or without a render function.
bool startPlayback(const BlockSource& source);
// Holds the device still, the ring as rendered, or lets it go on; the mixing thread idles meanwhile.
void pauseOutput(bool paused);
// Ends the mixing thread and lets the source go; the device keeps looping its ring.
void stopPlayback();
// One pass of the mixing thread: renders every block from the next one up to the one the device plays.
void mixAhead();
// True between startPlayback and stopPlayback.
bool outputPlaying();
// The ring block being rendered next (readable from any thread).
int32_t nextRingBlock();

// The device's ring: two seconds of 20 ms blocks (a buffer setting of 1000 ms, doubled).
inline constexpr int32_t deviceRingBlocks = 1000 / 20 * 2;
