// The wave device of programs that only render offline: there is none.
#include "music/wave_device.h"

bool waveDeviceOpen(int) { return false; }
void waveDevicePrepare(int16_t*, uint32_t) {}
void waveDeviceStart() {}
uint32_t waveDevicePosition() { return 0; }
void waveDeviceUnprepare() {}
void waveDevicePause(bool) {}
void waveDeviceReset() {}
void waveDeviceClose() {}
bool waveDeviceTakesMixing(void (*)()) { return false; }
void waveDeviceRaisePriority() {}
