// Wave output: the looping ring the device plays, the block renderer that fills it (player
// ticks at exact frame positions between mixer runs), and the mixing thread that keeps the
// ring two seconds ahead of the device.
#pragma once

#include "music/music.h"

#include <cstdint>

extern int32_t blockFrames;  // 884 at 44,100 Hz (20 ms)
extern int32_t ringFrames;   // 100 blocks
extern int32_t blockCount;
extern int32_t writeBlock;  // the next block to render
extern int16_t* ring;       // ringFrames stereo frames of 16-bit PCM
extern float* mixBuffer;    // ringFrames stereo frames of floats; null when not playing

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
void mixingThread();
Module* playingModule();

// Rendering without a device (offline renders): the output sizes for a rate, then a module
// reset to its start with its buffers ready for fillBlock.
bool configureOutput(int rate);
void beginRendering(Module* module);
