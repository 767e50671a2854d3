// The platform's wave-output device as the mixing thread sees it: one looping ring of
// 16-bit stereo PCM and a byte counter of what has been played. One implementation per
// platform (WINMM, SDL, Web Audio); programs that only render offline link one that never opens.
#pragma once

#include <cstdint>

// Opens the default device for 16-bit stereo PCM at rate frames per second; false if none.
bool waveDeviceOpen(int rate);
// Hands the device the whole ring as one looping buffer (bytes = ring size in bytes).
void waveDevicePrepare(int16_t* ring, uint32_t bytes);
// Begins playing the prepared ring in an endless loop.
void waveDeviceStart();
// Bytes played since waveDeviceStart (wraps at 2^32).
uint32_t waveDevicePosition();
// Takes the ring back from the device (it may still be sounding until waveDeviceReset).
void waveDeviceUnprepare();
// Holds playback where it is, or lets it go on from there; the position stands still meanwhile.
void waveDevicePause(bool paused);
// Stops playback at once.
void waveDeviceReset();
void waveDeviceClose();
// A platform without threads (the browser) runs the mixing passes from a timer of its own until
// waveDeviceUnprepare: it takes pass and returns true. The others return false and the mixing
// thread runs the passes.
bool waveDeviceTakesMixing(void (*pass)());
// Called by the mixing thread on itself: the highest scheduling priority the platform grants.
void waveDeviceRaisePriority();
