// The engine record: all that one song's playback keeps between calls (where the song stands,
// the channels, the voices, the mixer's ramp and the block being rendered). Every engine call
// takes one, so any number of songs can play or render side by side; the song itself is read
// only. Programs start a song and render it through block_renderer.h, and move it through
// player.h (seek, the end of a pass).
#pragma once

#include "music/mixer_paths.h"
#include "music/records.h"
#include "zarnex/xm.h"

#include <array>
#include <cstdint>

namespace zx {

// The output rates an engine renders at are the public interface's.
inline constexpr int32_t minOutputRate = ZX_RATE_MIN;
inline constexpr int32_t maxOutputRate = ZX_RATE_MAX;
// The frames of a rendered block at a rate: 20 ms, a multiple of 4 for the vector paths.
constexpr int32_t blockFramesAt(int32_t rate) { return (rate * 20 / 1000 + 3) & ~3; }
inline constexpr int32_t maxBlockFrames = blockFramesAt(maxOutputRate);

// The first pass through the order list: it ends at the first row start that enters an order
// position already played (the wrap to the restart position, or a jump back).
struct SongPass {
    std::array<bool, orderTableSize> played;
    int64_t frames;    // frames of the ticks played since the song started or was moved
    int64_t endFrame;  // where the row that starts the next pass begins; -1 until then
    int64_t ticks;     // ticks played since the song started
};

// Where the song stands, and the channels the player drives.
struct PlayState {
    int32_t tick;
    int32_t speed;
    int32_t bpm;
    int32_t row;
    int32_t orderPosition;
    int32_t patternDelayTicks;
    RowFlow flow;
    int32_t globalVolume;
    uint8_t globalVolumeSlideMemory;
    int32_t samplesPerTick;  // whole-frame timing: the frames below the tick's length, at least 1
    int32_t samplesLeftInTick;
    // Exact timing keeps the tempo's time: tickLength is the tick's length in frames as 32.32
    // fixed point, tickClock the fraction of a frame the ticks so far have left over.
    bool exactTicks;
    int64_t tickLength;
    int64_t tickClock;
    int32_t tickFrames;             // frames of the tick played last, by whichever timing
    int32_t tempoFactor = 1 << 16;  // 16.16: the tempo's ticks are shortened by it (a player's control)
    Channel channels[maxChannels];  // channel c plays voice c or c + 32
    // Effect E5 changes a sample's finetune for this playback only: its finetune here is its
    // own plus this change (by instrument and sample slot); the song stays as loaded.
    int16_t finetuneChanges[maxInstruments][sampleSlots];
    SongPass pass;
};

// Adds a voice's frames at a width, as mixVoiceFrames (mixer_paths.h) does with its interpolation.
using VoiceFrames = uint64_t (*)(int width, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta,
                                 Gains g);

// The voices and how they are mixed at the output rate.
struct Mixer {
    int32_t outputRate;
    int32_t rampFrames;  // volume ramp length: 128 frames at 44,100 Hz
    float rampReciprocal;
    int32_t width;             // frames per vector step: 1, 4, 8 or 16 (mixer.h)
    Voice voices[voiceCount];  // the mixer plays the first mixedVoices
    // Channel c plays voice c or c + maxChannels: a song of fewer channels sounds only these
    // (clearVoices: all of them), and the voices no channel plays are not visited.
    int32_t channels;
    // A player's controls; the show leaves them as they are. Another interpolation than the
    // linear one comes as a function, so that programs that never ask for one do not hold it.
    VoiceFrames interpolation = nullptr;  // null: linear
    uint64_t mutedVoices = 0;             // bit v: voice v moves and ramps but adds nothing
    uint32_t pitchFactor = 1 << 16;       // 16.16: every step is multiplied by it
};

struct Engine {
    const Module* song = nullptr;  // null: nothing to play
    PlayState player{};
    Mixer mixer{};
    int32_t blockFrames = 0;  // frames per rendered block: 884 at 44,100 Hz (20 ms)
    // One block of float sums, cleared before each block is mixed into it. Offline renderers
    // hand it out a slice at a time, converted as it goes; handedOut frames of it are gone.
    alignas(16) float mixBlock[2 * maxBlockFrames];
    int32_t handedOut = 0;

    Engine() = default;
    // A copy plays on from the same place without touching the original: the channels are
    // bound to the copy's own voices.
    Engine(const Engine& other);
    Engine& operator=(const Engine& other);
};

}  // namespace zx
