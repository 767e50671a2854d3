// The wave device on SDL audio: SDL's callback walks the looping ring and counts the bytes it
// has handed out, which is the play position the mixing thread polls.
#include "base/platform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
SDL_AudioDeviceID device = 0;
// Owned by the audio callback while the device runs; changed only with the device locked.
const uint8_t* ring = nullptr;
uint32_t ringBytes = 0;
uint32_t readOffset = 0;
std::atomic<uint32_t> playedBytes{0};

void SDLCALL feed(void*, Uint8* stream, int length) {
    const uint32_t wanted = static_cast<uint32_t>(length);
    if (!ring || ringBytes == 0) {
        std::memset(stream, 0, wanted);
        return;
    }
    for (uint32_t done = 0; done < wanted;) {
        const uint32_t n = std::min(wanted - done, ringBytes - readOffset);
        std::memcpy(stream + done, ring + readOffset, n);
        done += n;
        readOffset = (readOffset + n) % ringBytes;
    }
    // Released after the copy: once the mixing thread sees the new position, those bytes are free.
    playedBytes.fetch_add(wanted, std::memory_order_release);
}
}  // namespace

bool waveDeviceOpen(int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = feed;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, the ring stays 16-bit stereo.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void waveDevicePrepare(int16_t* samples, uint32_t bytes) {
    if (device == 0) return;
    SDL_LockAudioDevice(device);
    ring = reinterpret_cast<const uint8_t*>(samples);
    ringBytes = bytes;
    readOffset = 0;
    SDL_UnlockAudioDevice(device);
}

void waveDeviceStart() {
    if (device == 0) return;
    playedBytes.store(0, std::memory_order_release);
    SDL_PauseAudioDevice(device, 0);
}

uint32_t waveDevicePosition() { return playedBytes.load(std::memory_order_acquire); }

// The ring keeps sounding after it is taken back, until the device is reset.
void waveDeviceUnprepare() {}

void waveDevicePause(bool paused) {
    if (device != 0) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void waveDeviceReset() {
    if (device == 0) return;
    SDL_PauseAudioDevice(device, 1);
    SDL_LockAudioDevice(device);
    ring = nullptr;
    ringBytes = 0;
    readOffset = 0;
    SDL_UnlockAudioDevice(device);
    playedBytes.store(0, std::memory_order_release);
}

void waveDeviceClose() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool waveDeviceTakesMixing(void (*)()) { return false; }
void waveDeviceRaisePriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL); }
