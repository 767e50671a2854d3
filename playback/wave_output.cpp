// Wave output: ring, block source and mixing thread over the platform's wave device.
// The main thread renders only before the mixing thread starts and after it has ended;
// three one-byte atomic flags carry the hand-over, no lock is taken.
#include "playback/wave_output.h"

#include "base/platform.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

constexpr int bytesPerFrame = 2 * sizeof(int16_t);

// Everything the output keeps: program-wide, as the one sound device it drives is, and because
// a platform that runs the mixing passes itself calls back without a context (mixAhead).
struct WaveOutput {
    int32_t rate = 0;
    int32_t blockFrames = 0;  // 0: no output open
    int32_t ringFrames = 0;
    std::atomic<int32_t> writeBlock{0};  // the next block to render
    std::unique_ptr<int16_t[]> ring;     // ringFrames stereo frames; kept while its size stays
    size_t ringSamples = 0;              // (the device may still loop it)
    bool deviceOpen = false;
    bool ringPrepared = false;              // the device holds the ring
    BlockSource source{};                   // what fills the ring; no render function when none
    Thread* mixingThread = nullptr;         // renders blocks while the device plays; null when none
    std::atomic<uint8_t> stopRequested{0};  // main thread -> mixing thread: end now
    std::atomic<uint8_t> mixingActive{0};   // mixing thread: a block is being rendered
    std::atomic<uint8_t> threadEnded{1};    // mixing thread: it has left its loop (1 before it starts)
};

WaveOutput output;

// The device may still be looping the ring of an earlier playback: the same storage is kept.
void allocateRing() {
    const size_t samples = static_cast<size_t>(output.ringFrames) * 2;
    if (output.ringSamples != samples) {
        output.ring = std::make_unique<int16_t[]>(samples);
        output.ringSamples = samples;
    } else {
        std::memset(output.ring.get(), 0, samples * sizeof(int16_t));
    }
}

void fillBlock() {
    const int32_t block = output.writeBlock.load(std::memory_order_relaxed);
    int16_t* destination = output.ring.get() + static_cast<size_t>(block) * static_cast<size_t>(output.blockFrames) * 2;
    output.source.render(output.source.context, destination, output.blockFrames);
    output.writeBlock.store(block + 1 == deviceRingBlocks ? 0 : block + 1, std::memory_order_relaxed);
}

void mixingThread() {
    output.threadEnded = 0;
    waveDeviceRaisePriority();
    while (!output.stopRequested) {
        mixAhead();
        threadSleep(5);
    }
    output.threadEnded = 1;
}

}  // namespace

bool outputPlaying() { return output.source.render != nullptr; }

int32_t nextRingBlock() { return output.writeBlock.load(std::memory_order_relaxed); }

int32_t outputRate() { return output.blockFrames ? output.rate : 0; }

bool openOutput(int rate) {
    closeOutput();
    if (rate < 1000 || !waveDeviceOpen(rate)) return false;
    output.deviceOpen = true;
    output.rate = rate;
    output.blockFrames = (rate * 20 / 1000 + 3) & ~3;
    output.ringFrames = output.blockFrames * deviceRingBlocks;
    return true;
}

void closeOutput() {
    if (!output.deviceOpen) return;
    waveDeviceReset();
    waveDeviceClose();
    output.deviceOpen = false;
    output.blockFrames = 0;
    // The device no longer reads the ring; keep it only while a source renders into it.
    if (!outputPlaying()) {
        output.ring.reset();
        output.ringSamples = 0;
    }
}

// Renders the whole ring ahead, then lets the device loop over it and the thread keep it full.
bool startPlayback(const BlockSource& source) {
    if (!output.deviceOpen || !source.render) return false;
    stopPlayback();
    output.source = source;
    allocateRing();
    output.writeBlock = 0;
    waveDevicePrepare(output.ring.get(), static_cast<uint32_t>(output.ringFrames) * bytesPerFrame);
    output.ringPrepared = true;
    do fillBlock();
    while (output.writeBlock != 0);
    waveDeviceStart();
    output.stopRequested = 0;
    if (!waveDeviceTakesMixing(mixAhead)) output.mixingThread = threadStart(mixingThread);
    return true;
}

void pauseOutput(bool paused) {
    if (output.deviceOpen) waveDevicePause(paused);
}

void stopPlayback() {
    output.stopRequested = 1;
    while (output.mixingActive) threadYield();
    if (output.mixingThread) {
        while (!output.threadEnded) threadSleep(50);
        threadJoin(output.mixingThread);
        output.mixingThread = nullptr;
    }
    if (output.ringPrepared) {
        waveDeviceUnprepare();
        output.ringPrepared = false;
    }
    output.source = {};
}

void mixAhead() {
    if (!outputPlaying()) return;
    const uint32_t bytes = waveDevicePosition();
    const int32_t playBlock =
        static_cast<int32_t>((bytes / bytesPerFrame) % static_cast<uint32_t>(output.ringFrames)) / output.blockFrames;
    while (output.writeBlock != playBlock) {
        output.mixingActive = 1;
        fillBlock();
        output.mixingActive = 0;
    }
}
