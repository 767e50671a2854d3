// The wave device on SDL audio: SDL's callback walks the looping ring and counts the bytes it
// has handed out, which is the play position the mixing thread polls.
#include "base/platform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The device's state in one record: program-wide, as the platform's one sound device is.
struct SdlAudio {
    SDL_AudioDeviceID device = 0;
    // Owned by the audio callback while the device runs; changed only with the device locked.
    const uint8_t* ring = nullptr;
    uint32_t ringBytes = 0;
    uint32_t readOffset = 0;
    std::atomic<uint32_t> playedBytes{0};
};
SdlAudio audio;

void SDLCALL feed(void*, Uint8* stream, int length) {
    const uint32_t wanted = static_cast<uint32_t>(length);
    if (!audio.ring || audio.ringBytes == 0) {
        std::memset(stream, 0, wanted);
        return;
    }
    for (uint32_t done = 0; done < wanted;) {
        const uint32_t n = std::min(wanted - done, audio.ringBytes - audio.readOffset);
        std::memcpy(stream + done, audio.ring + audio.readOffset, n);
        done += n;
        audio.readOffset = (audio.readOffset + n) % audio.ringBytes;
    }
    // Released after the copy: once the mixing thread sees the new position, those bytes are free.
    audio.playedBytes.fetch_add(wanted, std::memory_order_release);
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
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void waveDevicePrepare(int16_t* samples, uint32_t bytes) {
    if (audio.device == 0) return;
    SDL_LockAudioDevice(audio.device);
    audio.ring = reinterpret_cast<const uint8_t*>(samples);
    audio.ringBytes = bytes;
    audio.readOffset = 0;
    SDL_UnlockAudioDevice(audio.device);
}

void waveDeviceStart() {
    if (audio.device == 0) return;
    audio.playedBytes.store(0, std::memory_order_release);
    SDL_PauseAudioDevice(audio.device, 0);
}

uint32_t waveDevicePosition() { return audio.playedBytes.load(std::memory_order_acquire); }

// The ring keeps sounding after it is taken back, until the device is reset.
void waveDeviceUnprepare() {}

void waveDevicePause(bool paused) {
    if (audio.device != 0) SDL_PauseAudioDevice(audio.device, paused ? 1 : 0);
}

void waveDeviceReset() {
    if (audio.device == 0) return;
    SDL_PauseAudioDevice(audio.device, 1);
    SDL_LockAudioDevice(audio.device);
    audio.ring = nullptr;
    audio.ringBytes = 0;
    audio.readOffset = 0;
    SDL_UnlockAudioDevice(audio.device);
    audio.playedBytes.store(0, std::memory_order_release);
}

void waveDeviceClose() {
    if (audio.device == 0) return;
    SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool waveDeviceTakesMixing(void (*)()) { return false; }
void waveDeviceRaisePriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL); }
