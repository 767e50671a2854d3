// The one null wave device, for the capture, which plays nothing aloud: it opens, takes the ring
// and never plays, so its position stays 0 and the mixing thread renders nothing after start-up.
// The capture renders the music offline instead, where it cannot depend on timing.
#include "base/platform.h"

struct WaveDevice {};

WaveDevice* waveDeviceOpen(int) { return new WaveDevice; }
void waveDevicePrepare(WaveDevice*, int16_t*, uint32_t) {}
void waveDeviceStart(WaveDevice*) {}
uint32_t waveDevicePosition(WaveDevice*) { return 0; }
void waveDeviceUnprepare(WaveDevice*) {}
void waveDevicePause(WaveDevice*, bool) {}
void waveDeviceReset(WaveDevice*) {}
void waveDeviceClose(WaveDevice* device) { delete device; }
bool waveDeviceTakesMixing(WaveDevice*, void (*)(void*), void*) { return false; }
void waveDeviceRaisePriority() {}
