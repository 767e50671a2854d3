// A wave device for tests: records the calls it receives, lets the test set the play
// position and make opening fail.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace testWaveDevice {
extern bool failOpen;                   // waveDeviceOpen returns false
extern std::atomic<uint32_t> position;  // what waveDevicePosition reports, in bytes
extern std::atomic<int> positionCalls;  // how often the position was asked for
extern int16_t* ring;                   // the ring last prepared
extern uint32_t ringBytes;
extern int openRate;
std::vector<std::string> calls();  // "open", "prepare", "start", "unprepare", "reset", "close", "priority"
void reset();
}  // namespace testWaveDevice
