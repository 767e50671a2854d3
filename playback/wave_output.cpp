// Wave output: ring, block source and mixing thread over the platform's wave device.
#include "playback/wave_output.h"

#include "base/platform.h"
#include "music/engine.h"

#include <cstring>

namespace {

// Two channels of 16 bits: 4 bytes per frame.
constexpr int bytesPerFrame = 2 * sizeof(int16_t);

// The device may still be looping the ring of an earlier playback: the same storage is kept.
void allocateRing(WaveOutput& output) {
    const size_t samples = static_cast<size_t>(output.ringFrames) * 2;
    // New storage comes only with a changed size, and make_unique zeroes it; the other branch
    // clears the kept samples, so both start silent.
    if (output.ringSamples != samples) {
        output.ring = std::make_unique<int16_t[]>(samples);
        output.ringSamples = samples;
    } else {
        std::memset(output.ring.get(), 0, samples * sizeof(int16_t));
    }
}

void fillBlock(WaveOutput& output) {
    const int32_t block = output.writeBlock.load(std::memory_order_relaxed);
    // Two samples per frame: with 882-frame blocks, block 3 starts at sample 3 * 882 * 2 = 5292.
    int16_t* destination = output.ring.get() + static_cast<size_t>(block) * static_cast<size_t>(output.blockFrames) * 2;
    output.source.render(output.source.context, destination, output.blockFrames);
    // The index moves on only after the block is rendered, and block 99 is followed by block 0.
    output.writeBlock.store(block + 1 == deviceRingBlocks ? 0 : block + 1, std::memory_order_relaxed);
}

void mixPass(void* output) { mixAhead(*static_cast<WaveOutput*>(output)); }

void mixingThread(void* context) {
    WaveOutput& output = *static_cast<WaveOutput*>(context);
    output.threadEnded = 0;
    waveDeviceRaisePriority();
    while (!output.stopRequested) {
        mixAhead(output);
        // A pass that finds nothing to render returns at once; the sleep keeps this loop from
        // spinning and is short against a 20 ms block.
        threadSleep(5);
    }
    output.threadEnded = 1;
}

}  // namespace

WaveOutput::~WaveOutput() { closeOutput(*this); }

// The source doubles as the playing flag: startRing sets it before the first block, stopRing
// clears it last.
bool outputPlaying(const WaveOutput& output) { return output.source.render != nullptr; }

int32_t nextRingBlock(const WaveOutput& output) { return output.writeBlock.load(std::memory_order_relaxed); }

int32_t outputRate(const WaveOutput& output) { return output.device ? output.rate : 0; }

uint32_t outputPosition(WaveOutput& output) { return output.device ? waveDevicePosition(output.device) : 0; }

bool openOutput(WaveOutput& output, int rate) {
    // An output already open is closed even if the new rate is then refused.
    closeOutput(output);
    if (rate < zx::minOutputRate || rate > zx::maxOutputRate) return false;
    output.device = waveDeviceOpen(rate);
    if (!output.device) return false;
    output.rate = rate;
    output.blockFrames = zx::blockFramesAt(rate);
    output.ringFrames = output.blockFrames * deviceRingBlocks;
    return true;
}

void closeOutput(WaveOutput& output) {
    if (!output.device) return;
    // The mixing thread asks the device for its position: it ends first.
    stopRing(output);
    // The reset ends the endless loop, since a wave device still playing a buffer refuses to
    // close. The ring is freed only after the close, because the device reads from it until then.
    waveDeviceReset(output.device);
    waveDeviceClose(output.device);
    output.device = nullptr;
    output.blockFrames = 0;
    output.ring.reset();
    output.ringSamples = 0;
}

// Renders the whole ring ahead, then lets the device loop over it and the thread keep it full.
bool startRing(WaveOutput& output, const BlockSource& source) {
    if (!output.device || !source.render) return false;
    stopRing(output);
    output.source = source;
    allocateRing(output);
    output.writeBlock = 0;
    waveDevicePrepare(output.device, output.ring.get(), static_cast<uint32_t>(output.ringFrames) * bytesPerFrame);
    output.ringPrepared = true;
    // The index is 0 both before the first block and after the last, so the test must come after
    // the fill; tested first, it would render nothing.
    do fillBlock(output);
    while (output.writeBlock != 0);
    waveDeviceStart(output.device);
    // stopRing above left the flag at 1, and a new thread would leave its loop at once.
    output.stopRequested = 0;
    if (!waveDeviceTakesMixing(output.device, mixPass, &output))
        output.mixingThread = threadStart(mixingThread, &output);
    return true;
}

void pauseOutput(WaveOutput& output, bool paused) {
    if (output.device) waveDevicePause(output.device, paused);
}

void stopRing(WaveOutput& output) {
    // The order matters: the flag is raised, the running block finishes, the thread is joined, and
    // only then is the source that fillBlock calls cleared.
    output.stopRequested = 1;
    while (output.mixingActive) threadYield();
    if (output.mixingThread) {
        while (!output.threadEnded) threadSleep(50);
        threadJoin(output.mixingThread);
        output.mixingThread = nullptr;
    }
    if (output.ringPrepared) {
        waveDeviceUnprepare(output.device);
        output.ringPrepared = false;
    }
    output.source = {};
}

void mixAhead(WaveOutput& output) {
    if (!outputPlaying(output)) return;
    const uint32_t bytes = waveDevicePosition(output.device);
    // Bytes become frames, then a place in the ring, then a block. With 882-frame blocks the ring
    // has 88200 frames: byte 360000 is frame 90000, ring frame 1800, block 2.
    const int32_t playBlock =
        static_cast<int32_t>((bytes / bytesPerFrame) % static_cast<uint32_t>(output.ringFrames)) / output.blockFrames;
    // Stops short of the block being played. With the next block 0 and the device in block 2,
    // blocks 0 and 1 are rendered; equal indices mean the ring is full.
    while (output.writeBlock != playBlock) {
        output.mixingActive = 1;
        fillBlock(output);
        output.mixingActive = 0;
    }
}
