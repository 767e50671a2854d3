// The software mixer: voices 0 ... 63 into a stereo float buffer (16-bit sample units), with
// interpolation, sample loops and volume ramps; and the conversion to 16-bit PCM.
#pragma once

#include "music/engine.h"

namespace zx {

// Sets the ramp length for an output rate (128 frames at 44,100 Hz) and turns on the wide path
// where the processor has it.
void setMixerRate(Mixer& mixer, int rate);
// Frames per vector step, up to widest: 1 (portable code), 4 (SSE2, WebAssembly SIMD), 8 (x86-64 with AVX2) or 16
// (x86-64 with AVX-512), as the processor allows; every width gives the same sums. Returns the
// width in use.
int useMixingWidth(Mixer& mixer, int widest);
// Clears all 256 voices: own index, step 1.0, silent; all channels' voices in use.
void clearVoices(Mixer& mixer);

// The voices channels can play, in the order they are mixed: voices first + c for c below
// mixer.channels, first being each of voiceHalves (channel c plays voice c or c + maxChannels).
inline constexpr int voiceHalves[] = {0, maxChannels};
static_assert(mixedVoices == 2 * maxChannels, "a channel's two voices are c and c + maxChannels");

// Adds frameCount frames (left, right floats per frame) of voices 0 ... 63 into buffer: the show's
// own path, with none of a player's controls compiled in.
void mixVoices(Mixer& mixer, float* buffer, int frameCount);
// The same for a player of the C interface: the mixer's mute mask, pitch factor and interpolation
// apply, and cut says the frames end mid-tick only because no more were asked for: the next call
// goes on from them as if they had been one.
void mixVoicesWithControls(Mixer& mixer, float* buffer, int frameCount, bool cut = false);
// Ends every pass a cut left open, as a pass end does: before the voices' steps change.
void dropCarries(Mixer& mixer);
// Rounds to the nearest integer (ties to even) and clips to 16 bits, 2 x frameCount values.
void convertBlock(int16_t* destination, const float* source, int frameCount);

}  // namespace zx
