// The one null wave device, for the capture, which plays nothing aloud: it opens, takes the ring
// and never plays, so its position stays 0 and the mixing thread renders nothing after start-up.
// The capture renders the music offline instead, where it cannot depend on timing.
#include "base/platform.h"

bool waveDeviceOpen(int) { return true; }
void waveDevicePrepare(int16_t*, uint32_t) {}
void waveDeviceStart() {}
uint32_t waveDevicePosition() { return 0; }
void waveDeviceUnprepare() {}
void waveDevicePause(bool) {}
void waveDeviceReset() {}
void waveDeviceClose() {}
bool waveDeviceTakesMixing(void (*)()) { return false; }
void waveDeviceRaisePriority() {}
