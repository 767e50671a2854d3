// The map of the music engine's program-wide state: one device, one module at a time,
// 32 channels and 256 voices. Every variable the engine keeps between calls is declared here,
// grouped by who owns it, and defined in engine_state.cpp. The row flow of the module being
// played is part of its Module record (Module::flow).
#pragma once

#include "music/module_source.h"
#include "music/music.h"
#include "base/platform.h"

#include <atomic>
#include <cstdint>
#include <memory>

// ---- Song source (module source, music control) ----
extern StreamCallbacks streamCallbacks;       // the five registered stream operations, all or none
extern const unsigned char* memorySong;       // the buffer that memory streams read; not owned
extern std::size_t memorySongSize;
extern Module* musicModule;                   // the show's song while the music plays

// ---- Song flow (player, block renderer) ----
extern Module* currentModule;                 // the module the block renderer plays; null: none
extern int32_t offlineBlock;                  // offline rendering: the ring block being handed out
extern int32_t offlineBlockOffset;            // its frames already handed out

// ---- Channels and voices (player, voice update, mixer) ----
extern Channel channels[maxChannels];         // channel c plays voice c or c + 32
extern Voice voices[voiceCount];              // the mixer plays the first mixedVoices
extern Sample emptySample;                    // unmapped keys and missing instruments play this
extern Instrument emptyInstrument;

// ---- Output ring and device (wave output) ----
extern int32_t outputRate;                    // frames per second of the device and the mixer
extern int32_t blockFrames;                   // 884 at 44,100 Hz (20 ms)
extern int32_t ringFrames;                    // blockCount blocks
extern int32_t blockCount;                    // 100
extern int32_t writeBlock;                    // the next block to render
extern int16_t* ring;                         // ringFrames stereo frames of 16-bit PCM
extern std::unique_ptr<int16_t[]> ringStorage;  // owns ring; kept while its size stays (the device may still loop it)
extern size_t ringStorageSamples;             // samples in ringStorage
extern bool deviceOpen;                       // the wave device is open
extern bool ringPrepared;                     // the device holds the ring
extern Thread* mixingThreadHandle;            // renders blocks while the device plays; null when none
extern std::atomic<uint8_t> stopRequested;    // main thread -> mixing thread: end now
extern std::atomic<uint8_t> mixingActive;     // mixing thread: a block is being rendered
extern std::atomic<uint8_t> threadEnded;      // mixing thread: it has left its loop (1 before it starts)

// ---- Mixer ramp and buffers (mixer, block renderer) ----
extern int32_t rampFrames;                    // volume ramp length: 128 frames at 44,100 Hz
extern float rampReciprocal;                  // 1 / rampFrames
extern bool wideMixing;                       // eight frames per step (x86-64 with AVX2)
extern float* mixBuffer;                      // ringFrames stereo float frames; null when not rendering
extern std::unique_ptr<unsigned char[]> mixStorage;  // owns mixBuffer (aligned inside it)
