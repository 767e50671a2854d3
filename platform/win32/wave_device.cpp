// The wave device on WINMM: the default wave-out device plays the whole ring as one prepared
// header in an endless loop, and its byte position is the play position the mixing thread polls.
#include "base/platform.h"

#include <windows.h>
#include <mmsystem.h>

struct WaveDevice {
    HWAVEOUT handle;
    WAVEHDR header;
};

WaveDevice* waveDeviceOpen(int rate) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = static_cast<DWORD>(rate) * 4;
    HWAVEOUT opened = nullptr;
    if (waveOutOpen(&opened, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return nullptr;
    return new WaveDevice{opened, {}};
}

void waveDevicePrepare(WaveDevice* device, int16_t* ring, uint32_t bytes) {
    WAVEHDR& header = device->header;
    header = {};
    header.lpData = reinterpret_cast<LPSTR>(ring);
    header.dwBufferLength = bytes;
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 0xFFFFFFFF;
    waveOutPrepareHeader(device->handle, &header, sizeof(WAVEHDR));
}

void waveDeviceStart(WaveDevice* device) { waveOutWrite(device->handle, &device->header, sizeof(WAVEHDR)); }

uint32_t waveDevicePosition(WaveDevice* device) {
    MMTIME time = {};
    time.wType = TIME_BYTES;
    waveOutGetPosition(device->handle, &time, sizeof(MMTIME));
    return time.u.cb;
}

// The device keeps looping the ring's last contents until it is reset.
void waveDeviceUnprepare(WaveDevice* device) {
    WAVEHDR& header = device->header;
    if (!header.lpData) return;
    waveOutUnprepareHeader(device->handle, &header, sizeof(WAVEHDR));
    header.dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
}

void waveDevicePause(WaveDevice* device, bool paused) {
    if (paused)
        waveOutPause(device->handle);
    else
        waveOutRestart(device->handle);
}

void waveDeviceReset(WaveDevice* device) { waveOutReset(device->handle); }

void waveDeviceClose(WaveDevice* device) {
    waveOutClose(device->handle);
    delete device;
}

bool waveDeviceTakesMixing(WaveDevice*, void (*)(void*), void*) { return false; }
void waveDeviceRaisePriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); }
