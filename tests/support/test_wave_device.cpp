// Test wave device: a call log instead of sound. The mixing thread calls it too, hence the lock.
#include "tests/support/test_wave_device.h"

#include "base/platform.h"

#include <mutex>

namespace testWaveDevice {
// Replaces sound output by a log of call names plus a few values the test sets or reads. The
// waveDevice functions append to the log through record, and calls hands a snapshot to the test.
bool failOpen = false;
std::atomic<uint32_t> position{0};
std::atomic<int> positionCalls{0};
int16_t* ring = nullptr;
uint32_t ringBytes = 0;
int openRate = 0;

namespace {
std::mutex lock;
std::vector<std::string> log;

void record(const char* call) {
    std::lock_guard<std::mutex> guard(lock);
    log.emplace_back(call);
}
}  // namespace

// Returns a copy made under the lock, so a test can walk it while the mixing thread goes on
// recording.
std::vector<std::string> calls() {
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

void reset() {
    failOpen = false;
    position = 0;
    positionCalls = 0;
    ring = nullptr;
    ringBytes = 0;
    openRate = 0;
    std::lock_guard<std::mutex> guard(lock);
    log.clear();
}
}  // namespace testWaveDevice

using namespace testWaveDevice;

// Empty, as the state lives in the namespace above; the object is just a non-null handle, created
// by waveDeviceOpen and deleted by waveDeviceClose.
struct WaveDevice {};

WaveDevice* waveDeviceOpen(int rate) {
    record("open");
    openRate = rate;
    // A refused open has already logged its call and rate, so tests can check the attempt.
    return failOpen ? nullptr : new WaveDevice;
}

void waveDevicePrepare(WaveDevice*, int16_t* data, uint32_t bytes) {
    record("prepare");
    ring = data;
    ringBytes = bytes;
}

void waveDeviceStart(WaveDevice*) { record("start"); }
uint32_t waveDevicePosition(WaveDevice*) {
    ++positionCalls;
    return position;
}
void waveDeviceUnprepare(WaveDevice*) { record("unprepare"); }
void waveDevicePause(WaveDevice*, bool paused) { record(paused ? "pause" : "restart"); }
void waveDeviceReset(WaveDevice*) { record("reset"); }
void waveDeviceClose(WaveDevice* device) {
    record("close");
    delete device;
}
bool waveDeviceTakesMixing(WaveDevice*, void (*)(void*), void*) { return false; }
void waveDeviceRaisePriority() { record("priority"); }
