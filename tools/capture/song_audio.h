// The show's music, rendered offline by the engine from the embedded song.
#pragma once

#include <cstdint>
#include <vector>

// Interleaved 16-bit stereo at rate: `frames` frames from frame `firstFrame` of the song played
// from its start. Silence when the song cannot be loaded, as in the show.
std::vector<int16_t> renderSongAudio(int rate, int64_t firstFrame, int64_t frames);
