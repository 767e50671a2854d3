// The wave device on WINMM: the default wave-out device plays the whole ring as one prepared
// header in an endless loop, and its byte position is the play position the mixing thread polls.
#include "base/platform.h"

#include <windows.h>
#include <mmsystem.h>

namespace {
HWAVEOUT device = nullptr;
WAVEHDR header = {};
}  // namespace

bool waveDeviceOpen(int rate) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = static_cast<DWORD>(rate) * 4;
    HWAVEOUT opened = nullptr;
    if (waveOutOpen(&opened, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
    device = opened;
    return true;
}

void waveDevicePrepare(int16_t* ring, uint32_t bytes) {
    header = {};
    header.lpData = reinterpret_cast<LPSTR>(ring);
    header.dwBufferLength = bytes;
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 0xFFFFFFFF;
    waveOutPrepareHeader(device, &header, sizeof(WAVEHDR));
}

void waveDeviceStart() { waveOutWrite(device, &header, sizeof(WAVEHDR)); }

uint32_t waveDevicePosition() {
    MMTIME time = {};
    time.wType = TIME_BYTES;
    waveOutGetPosition(device, &time, sizeof(MMTIME));
    return time.u.cb;
}

// The device keeps looping the ring's last contents until it is reset.
void waveDeviceUnprepare() {
    if (!header.lpData) return;
    waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
    header.dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
}

void waveDevicePause(bool paused) {
    if (paused)
        waveOutPause(device);
    else
        waveOutRestart(device);
}

void waveDeviceReset() {
    if (device) waveOutReset(device);
}

void waveDeviceClose() {
    if (!device) return;
    waveOutClose(device);
    device = nullptr;
}

bool waveDeviceTakesMixing(void (*)()) { return false; }
void waveDeviceRaisePriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); }
