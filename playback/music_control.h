// Music start and stop: how the show drives its music, and an engine played on a wave output.
#pragma once

#include "music/engine.h"
#include "playback/wave_output.h"

// The show's playback between musicStart and musicStop: the sound device's output, the engine
// that plays the song on it, and the song.
struct ShowMusic {
    WaveOutput output;
    zx::Engine engine;
    zx::Module* song = nullptr;
};

enum class MusicStatus : unsigned char {
    playing,
    silent,         // the song did not load: the show goes on without music
    noSoundDevice,  // no device opened; nothing else was done
};
// What the show says when no sound device opens.
inline constexpr char noSoundDeviceText[] = "Failed to init sound system";

// Opens the wave device, loads the program's song (base/platform.h) and plays it.
MusicStatus musicStart(ShowMusic& music);
// Stops the playback, frees the song and closes the device; safe after any musicStart.
void musicStop(ShowMusic& music);
// Plays an engine whose song was started at the output's rate on the output; false without an
// open output, or for an engine without a song or set up for another rate.
bool playEngine(WaveOutput& output, zx::Engine& engine);
