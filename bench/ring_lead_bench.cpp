// How far ahead of the device the mixing thread keeps the ring while CPU-bound threads run
// beside it: the song linked into the program plays into a device that consumes the ring in
// real time, and the block being rendered is compared with the playing block every 5 ms.
// Usage: ring_lead_bench [SECONDS (60)] [BUSY THREADS (2)]. Prints the lead's minimum and mean.
#include "music/block_renderer.h"
#include "base/platform.h"
#include "playback/music_control.h"
#include "playback/wave_output.h"
#include "music/xm_loader.h"
#include "tests/support/test_wave_device.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace zx;

namespace {

std::atomic<bool> stopBusy{false};
void busy() {
    volatile uint64_t n = 0;
    while (!stopBusy.load(std::memory_order_relaxed)) n = n + 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int busyThreads = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2;
    WaveOutput output;
    const ByteSpan song = songBytes();
    Module* module = openOutput(output, defaultOutputRate) ? loadModuleBytes(song.data, song.size) : nullptr;
    Engine engine;
    if (!startSong(engine, module)) {
        std::fprintf(stderr, "ring_lead_bench: the song did not load\n");
        return 1;
    }
    playEngine(output, engine);
    const int blockFrames = engine.blockFrames;
    const int blockCount = deviceRingBlocks;
    const int ringFrames = blockFrames * blockCount;

    std::vector<std::thread> load;
    for (int i = 0; i < busyThreads; ++i) load.emplace_back(busy);
    const auto start = std::chrono::steady_clock::now();
    const double blockMs = blockFrames * 1000.0 / defaultOutputRate;
    int minLead = blockCount, samples = 0;
    double sum = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= seconds) break;
        const auto frames = static_cast<uint32_t>(elapsed * defaultOutputRate);
        testWaveDevice::position = frames * 4;
        const int playBlock = static_cast<int>(frames % static_cast<uint32_t>(ringFrames)) / blockFrames;
        // The block being rendered is not ready yet: the lead is the blocks before it.
        const int lead = (nextRingBlock(output) - playBlock + blockCount) % blockCount;
        if (elapsed > 0.1) {  // the first poll has not happened yet
            minLead = std::min(minLead, lead);
            sum += lead;
            ++samples;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stopBusy = true;
    for (std::thread& t : load) t.join();
    stopRing(output);
    freeModule(module);
    closeOutput(output);
    std::printf("ring lead over %d s with %d busy threads: minimum %.0f ms, mean %.0f ms (ring %.0f ms, %d samples)\n",
                seconds, busyThreads, minLead * blockMs, samples ? sum / samples * blockMs : 0.0, blockCount * blockMs,
                samples);
    return 0;
}
