// Wave output: ring, block renderer and mixing thread over the platform's wave device.
// The main thread renders only before the mixing thread starts and after it has ended;
// three one-byte atomic flags carry the hand-over, no lock is taken.
#include "music/wave_output.h"

#include "music/mixer.h"
#include "music/module_source.h"
#include "music/player.h"
#include "music/thread.h"
#include "music/wave_device.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

int32_t blockFrames = 0;
int32_t ringFrames = 0;
int32_t blockCount = 0;
int32_t writeBlock = 0;
int16_t* ring = nullptr;
float* mixBuffer = nullptr;

namespace {

constexpr int32_t bufferMilliseconds = 1000;
constexpr int bytesPerFrame = 2 * sizeof(int16_t);

bool deviceOpen = false;
bool ringPrepared = false;
std::unique_ptr<int16_t[]> ringStorage;
std::unique_ptr<unsigned char[]> mixStorage;
Module* currentModule = nullptr;
Thread* thread = nullptr;
std::atomic<uint8_t> stopRequested{0};
std::atomic<uint8_t> mixingActive{0};
std::atomic<uint8_t> threadEnded{1};

void allocateRing() {
    ringStorage = std::make_unique<int16_t[]>(static_cast<size_t>(ringFrames) * 2);
    ring = ringStorage.get();
}

// 256 bytes to spare, the start rounded up to 16 bytes.
void allocateMixBuffer() {
    const size_t bytes = static_cast<size_t>(ringFrames) * 2 * sizeof(float) + 256;
    mixStorage = std::make_unique<unsigned char[]>(bytes);
    const auto address = reinterpret_cast<uintptr_t>(mixStorage.get());
    mixBuffer = reinterpret_cast<float*>((address + 15) & ~uintptr_t{15});
}

void resetSong(Module* module) {
    module->globalVolume = module->initialGlobalVolume;
    module->speed = module->defaultSpeed;
    module->row = 0;
    module->orderPosition = 0;
    module->nextOrder = -1;
    module->nextRow = -1;
    module->samplesLeftInTick = 0;
    module->tick = 0;
    module->patternDelayTicks = 0;
    setTempo(module, module->defaultBpm);
    for (int c = 0; c < module->channelCount && c < maxChannels; ++c) {
        channels[c] = Channel{};
        channels[c].voice = &voices[c];
    }
    currentModule = module;
}

}  // namespace

Module* playingModule() { return currentModule; }

bool configureOutput(int rate) {
    // Below this a block would hold no frame.
    if (rate < 1000) return false;
    outputRate = rate;
    blockFrames = (outputRate * 20 / 1000 + 3) & ~3;
    ringFrames = blockFrames * (bufferMilliseconds / 20) * 2;
    blockCount = ringFrames / blockFrames;
    setMixerRate(outputRate);
    clearVoices();
    return true;
}

bool openOutput(int rate) {
    if (!streamCallbacksRegistered()) return false;
    closeOutput();
    if (rate < 1000 || !waveDeviceOpen(rate)) return false;
    deviceOpen = true;
    return configureOutput(rate);
}

void closeOutput() {
    if (!deviceOpen) return;
    waveDeviceReset();
    waveDeviceClose();
    deviceOpen = false;
    // The device no longer reads the ring; keep it only while a module renders into it.
    if (!currentModule) {
        ringStorage.reset();
        ring = nullptr;
    }
}

void beginRendering(Module* module) {
    resetSong(module);
    allocateRing();
    allocateMixBuffer();
    writeBlock = 0;
}

bool startPlayback(Module* module) {
    if (!module || blockFrames == 0) return false;  // no output opened: no ring to render into
    stopPlayback(module);
    resetSong(module);
    allocateRing();
    waveDevicePrepare(ring, static_cast<uint32_t>(ringFrames) * bytesPerFrame);
    ringPrepared = true;
    allocateMixBuffer();
    writeBlock = 0;
    do fillBlock();
    while (writeBlock != 0);
    waveDeviceStart();
    stopRequested = 0;
    thread = threadStart(mixingThread);
    return true;
}

bool stopPlayback(Module* module) {
    if (!module) return false;
    stopRequested = 1;
    while (mixingActive) threadYield();
    if (thread) {
        while (!threadEnded) threadSleep(50);
        threadJoin(thread);
        thread = nullptr;
    }
    mixStorage.reset();
    mixBuffer = nullptr;
    if (ringPrepared) {
        waveDeviceUnprepare();
        ringPrepared = false;
    }
    currentModule = nullptr;
    return true;
}

void fillBlock() {
    const size_t offset = static_cast<size_t>(writeBlock) * static_cast<size_t>(blockFrames) * 2;
    float* block = mixBuffer + offset;
    std::memset(block, 0, static_cast<size_t>(blockFrames) * 2 * sizeof(float));
    int32_t left = currentModule->samplesLeftInTick;
    int32_t done = 0;
    while (done < blockFrames) {
        if (left <= 0) {
            currentModule->tickRoutine(currentModule);
            // Read after the tick, so a tempo change applies at once; a tick has at least one frame.
            left = std::max(currentModule->samplesPerTick, 1);
        }
        const int32_t n = std::min(left, blockFrames - done);
        mixVoices(block + 2 * done, n);
        done += n;
        left -= n;
    }
    currentModule->samplesLeftInTick = left;
    convertBlock(ring + offset, block, blockFrames);
    writeBlock = writeBlock + 1 == blockCount ? 0 : writeBlock + 1;
}

void mixingThread() {
    threadEnded = 0;
    waveDeviceRaisePriority();
    while (!stopRequested) {
        const uint32_t bytes = waveDevicePosition();
        const int32_t playBlock =
            static_cast<int32_t>((bytes / bytesPerFrame) % static_cast<uint32_t>(ringFrames)) / blockFrames;
        while (writeBlock != playBlock) {
            mixingActive = 1;
            fillBlock();
            mixingActive = 0;
        }
        threadSleep(5);
    }
    threadEnded = 1;
}
