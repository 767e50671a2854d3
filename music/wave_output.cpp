// Wave output: ring, block renderer and mixing thread over the platform's wave device.
// The main thread renders only before the mixing thread starts and after it has ended;
// three one-byte atomic flags carry the hand-over, no lock is taken.
#include "music/wave_output.h"

#include "music/mixer.h"
#include "music/module_source.h"
#include "music/player.h"
#include "base/platform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

constexpr int bytesPerFrame = 2 * sizeof(int16_t);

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

// 256 bytes to spare, the start rounded up to 16 bytes. Not cleared: each block is cleared
// before it is mixed into, and pages no block has reached yet cost nothing.
void allocateMixBuffer() {
    const size_t bytes = static_cast<size_t>(ringFrames) * 2 * sizeof(float) + 256;
    mixStorage.reset(new unsigned char[bytes]);  // default-initialised: not cleared
    const auto address = reinterpret_cast<uintptr_t>(mixStorage.get());
    mixBuffer = reinterpret_cast<float*>((address + 15) & ~uintptr_t{15});
}


// The ring and the mix buffer for the module's song from where its position stands.
void prepareRendering(Module* module) {
    currentModule = module;
    allocateRing();
    allocateMixBuffer();
    writeBlock = 0;
}

// Renders the whole ring ahead, then lets the device loop over it and the thread keep it full.
void startDevice() {
    waveDevicePrepare(ring, static_cast<uint32_t>(ringFrames) * bytesPerFrame);
    ringPrepared = true;
    do fillBlock();
    while (writeBlock != 0);
    waveDeviceStart();
    stopRequested = 0;
    if (!waveDeviceTakesMixing(mixAhead)) mixingThreadHandle = threadStart(mixingThread);
}

}  // namespace

Module* playingModule() { return currentModule; }

bool configureOutput(int rate, int32_t ringBlocks) {
    // Below this a block would hold no frame.
    if (rate < 1000 || ringBlocks < 1) return false;
    outputRate = rate;
    blockFrames = (outputRate * 20 / 1000 + 3) & ~3;
    ringFrames = blockFrames * ringBlocks;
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
        ringStorageSamples = 0;
        ring = nullptr;
    }
}

void beginRendering(Module* module) {
    resetSong(module);
    prepareRendering(module);
}

bool startPlayback(Module* module) {
    if (!module || blockFrames == 0) return false;  // no output opened: no ring to render into
    stopPlayback(module);
    beginRendering(module);
    startDevice();
    return true;
}

bool startPlaybackHere(Module* module) {
    if (!module || blockFrames == 0) return false;
    stopPlayback(module);
    prepareRendering(module);
    startDevice();
    return true;
}

void pauseOutput(bool paused) {
    if (deviceOpen) waveDevicePause(paused);
}

bool stopPlayback(Module* module) {
    if (!module) return false;
    stopRequested = 1;
    while (mixingActive) threadYield();
    if (mixingThreadHandle) {
        while (!threadEnded) threadSleep(50);
        threadJoin(mixingThreadHandle);
        mixingThreadHandle = nullptr;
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

void mixAhead() {
    const uint32_t bytes = waveDevicePosition();
    const int32_t playBlock =
        static_cast<int32_t>((bytes / bytesPerFrame) % static_cast<uint32_t>(ringFrames)) / blockFrames;
    while (writeBlock != playBlock) {
        mixingActive = 1;
        fillBlock();
        mixingActive = 0;
    }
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
