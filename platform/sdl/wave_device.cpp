// The wave device on SDL audio: SDL's callback walks the looping ring and counts the bytes it
// has handed out, which is the play position the mixing thread polls.
#include "base/platform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

struct WaveDevice {
    SDL_AudioDeviceID id = 0;
    // Owned by the audio callback while the device runs; changed only with the device locked.
    const uint8_t* ring = nullptr;
    uint32_t ringBytes = 0;
    uint32_t readOffset = 0;
    std::atomic<uint32_t> playedBytes{0};
};

namespace {

void SDLCALL feed(void* context, Uint8* stream, int length) {
    WaveDevice& device = *static_cast<WaveDevice*>(context);
    const uint32_t wanted = static_cast<uint32_t>(length);
    if (!device.ring || device.ringBytes == 0) {
        std::memset(stream, 0, wanted);
        return;
    }
    for (uint32_t done = 0; done < wanted;) {
        const uint32_t n = std::min(wanted - done, device.ringBytes - device.readOffset);
        std::memcpy(stream + done, device.ring + device.readOffset, n);
        done += n;
        device.readOffset = (device.readOffset + n) % device.ringBytes;
    }
    // Released after the copy: once the mixing thread sees the new position, those bytes are free.
    device.playedBytes.fetch_add(wanted, std::memory_order_release);
}

}  // namespace

WaveDevice* waveDeviceOpen(int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    WaveDevice* device = new WaveDevice;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = feed;
    want.userdata = device;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, the ring stays 16-bit stereo.
    device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id == 0) {
        delete device;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return device;
}

void waveDevicePrepare(WaveDevice* device, int16_t* samples, uint32_t bytes) {
    SDL_LockAudioDevice(device->id);
    device->ring = reinterpret_cast<const uint8_t*>(samples);
    device->ringBytes = bytes;
    device->readOffset = 0;
    SDL_UnlockAudioDevice(device->id);
}

void waveDeviceStart(WaveDevice* device) {
    device->playedBytes.store(0, std::memory_order_release);
    SDL_PauseAudioDevice(device->id, 0);
}

uint32_t waveDevicePosition(WaveDevice* device) { return device->playedBytes.load(std::memory_order_acquire); }

// The ring keeps sounding after it is taken back, until the device is reset.
void waveDeviceUnprepare(WaveDevice*) {}

void waveDevicePause(WaveDevice* device, bool paused) { SDL_PauseAudioDevice(device->id, paused ? 1 : 0); }

void waveDeviceReset(WaveDevice* device) {
    SDL_PauseAudioDevice(device->id, 1);
    SDL_LockAudioDevice(device->id);
    device->ring = nullptr;
    device->ringBytes = 0;
    device->readOffset = 0;
    SDL_UnlockAudioDevice(device->id);
    device->playedBytes.store(0, std::memory_order_release);
}

void waveDeviceClose(WaveDevice* device) {
    SDL_CloseAudioDevice(device->id);
    delete device;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool waveDeviceTakesMixing(WaveDevice*, void (*)(void*), void*) { return false; }
void waveDeviceRaisePriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL); }
