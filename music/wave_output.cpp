// Wave output: ring, block renderer and mixing thread over the platform's wave device.
// The main thread renders only before the mixing thread starts and after it has ended;
// three one-byte atomic flags carry the hand-over, no lock is taken.
#include "music/wave_output.h"

#include "music/block_renderer.h"
#include "music/module_source.h"
#include "base/platform.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

constexpr int bytesPerFrame = 2 * sizeof(int16_t);

int32_t outputRate = 0;
int32_t blockFrames = 0;  // 0: no output open
int32_t ringFrames = 0;
std::atomic<int32_t> writeBlock{0};  // the next block to render
int16_t* ring = nullptr;             // ringFrames stereo frames of 16-bit PCM
std::unique_ptr<int16_t[]> ringStorage;  // owns ring; kept while its size stays (the device may still loop it)
size_t ringStorageSamples = 0;
bool deviceOpen = false;
bool ringPrepared = false;  // the device holds the ring
Engine* playing = nullptr;  // the engine that fills the ring
Thread* mixingThreadHandle = nullptr;  // renders blocks while the device plays; null when none
std::atomic<uint8_t> stopRequested{0};  // main thread -> mixing thread: end now
std::atomic<uint8_t> mixingActive{0};   // mixing thread: a block is being rendered
std::atomic<uint8_t> threadEnded{1};    // mixing thread: it has left its loop (1 before it starts)

// The device may still be looping the ring of an earlier playback: the same storage is kept.
void allocateRing() {
    const size_t samples = static_cast<size_t>(ringFrames) * 2;
    if (ringStorageSamples != samples) {
        ringStorage = std::make_unique<int16_t[]>(samples);
        ringStorageSamples = samples;
    } else {
        std::memset(ringStorage.get(), 0, samples * sizeof(int16_t));
    }
    ring = ringStorage.get();
}

void fillBlock() {
    const int32_t block = writeBlock.load(std::memory_order_relaxed);
    renderBlock(*playing, ring + static_cast<size_t>(block) * static_cast<size_t>(blockFrames) * 2);
    writeBlock.store(block + 1 == deviceRingBlocks ? 0 : block + 1, std::memory_order_relaxed);
}

void mixingThread() {
    threadEnded = 0;
    waveDeviceRaisePriority();
    while (!stopRequested) {
        mixAhead();
        threadSleep(5);
    }
    threadEnded = 1;
}

}  // namespace

const Engine* playingEngine() { return playing; }

int32_t nextRingBlock() { return writeBlock.load(std::memory_order_relaxed); }

bool openOutput(int rate) {
    if (!streamCallbacksRegistered()) return false;
    closeOutput();
    // Below 1000 Hz a block would hold no frame.
    if (rate < 1000 || !waveDeviceOpen(rate)) return false;
    deviceOpen = true;
    outputRate = rate;
    blockFrames = (rate * 20 / 1000 + 3) & ~3;
    ringFrames = blockFrames * deviceRingBlocks;
    return true;
}

void closeOutput() {
    if (!deviceOpen) return;
    waveDeviceReset();
    waveDeviceClose();
    deviceOpen = false;
    blockFrames = 0;
    // The device no longer reads the ring; keep it only while an engine renders into it.
    if (!playing) {
        ringStorage.reset();
        ringStorageSamples = 0;
        ring = nullptr;
    }
}

// Renders the whole ring ahead, then lets the device loop over it and the thread keep it full.
bool startPlayback(Engine& engine) {
    if (!deviceOpen || !engine.song || engine.mixer.outputRate != outputRate || engine.blockFrames != blockFrames)
        return false;
    stopPlayback();
    playing = &engine;
    allocateRing();
    writeBlock = 0;
    waveDevicePrepare(ring, static_cast<uint32_t>(ringFrames) * bytesPerFrame);
    ringPrepared = true;
    do fillBlock();
    while (writeBlock != 0);
    waveDeviceStart();
    stopRequested = 0;
    if (!waveDeviceTakesMixing(mixAhead)) mixingThreadHandle = threadStart(mixingThread);
    return true;
}

void pauseOutput(bool paused) {
    if (deviceOpen) waveDevicePause(paused);
}

void stopPlayback() {
    stopRequested = 1;
    while (mixingActive) threadYield();
    if (mixingThreadHandle) {
        while (!threadEnded) threadSleep(50);
        threadJoin(mixingThreadHandle);
        mixingThreadHandle = nullptr;
    }
    if (ringPrepared) {
        waveDeviceUnprepare();
        ringPrepared = false;
    }
    playing = nullptr;
}

void mixAhead() {
    if (!playing) return;
    const uint32_t bytes = waveDevicePosition();
    const int32_t playBlock =
        static_cast<int32_t>((bytes / bytesPerFrame) % static_cast<uint32_t>(ringFrames)) / blockFrames;
    while (writeBlock != playBlock) {
        mixingActive = 1;
        fillBlock();
        mixingActive = 0;
    }
}
