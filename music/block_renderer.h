// The block renderer: a song started on an engine record, rendered a block at a time with the
// player's ticks at their exact frame positions between mixer runs. The device's ring and the
// offline renderer both fill from it.
#pragma once

#include "music/engine.h"

// Sets the engine up for rendering at rate and the song at its start; false for a null song
// or a rate outside 1000 Hz (below, a block would hold no frame) ... maxOutputRate.
bool startSong(Engine& engine, const Module* song, int rate = defaultOutputRate);
// Told of each tick a block plays: the frame in the block where it starts, and whether it
// started a row.
struct TickWatch {
    void (*tickPlayed)(void* context, Engine& engine, int32_t frame, bool rowStarted);
    void* context;
};
// Mixes one block (blockFrames frames, left then right) into the engine's mix block, on an
// engine whose song was started.
void mixSongBlock(Engine& engine, const TickWatch* watch = nullptr);
// Mixes one block and converts it to 16-bit PCM in destination.
void renderBlock(Engine& engine, int16_t* destination);
