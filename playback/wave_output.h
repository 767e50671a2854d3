// Wave output: the looping ring the device plays, filled block by block from a block source, and
// the mixing thread that keeps the ring two seconds ahead of the device. Its owner keeps the
// record (one per sound device) and hands it to every call; the mixing thread and a platform that
// runs the mixing passes itself reach it through the context they are given.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

struct Thread;
struct WaveDevice;

// What fills the ring: renders the next frames (16-bit stereo, left then right) into destination.
struct BlockSource {
    void (*render)(void* context, int16_t* destination, int32_t frames);
    void* context;
};

// The main thread renders only before the mixing thread starts and after it has ended; three
// one-byte atomic flags carry the hand-over, no lock is taken.
struct WaveOutput {
    WaveOutput() = default;
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;
    ~WaveOutput();  // closes the output

    WaveDevice* device = nullptr;  // null: no output open
    int32_t rate = 0;
    int32_t blockFrames = 0;
    int32_t ringFrames = 0;
    std::atomic<int32_t> writeBlock{0};     // the next block to render
    std::unique_ptr<int16_t[]> ring;        // ringFrames stereo frames; kept while its size stays
    std::size_t ringSamples = 0;            // (the device may still loop it)
    bool ringPrepared = false;              // the device holds the ring
    BlockSource source{};                   // what fills the ring; no render function when none
    Thread* mixingThread = nullptr;         // renders blocks while the device plays; null when none
    std::atomic<uint8_t> stopRequested{0};  // main thread -> mixing thread: end now
    std::atomic<uint8_t> mixingActive{0};   // mixing thread: a block is being rendered
    std::atomic<uint8_t> threadEnded{1};    // mixing thread: it has left its loop (1 before it starts)
};

// False unless the device opens at rate (1,000 Hz or more: below, a block would hold no frame).
bool openOutput(WaveOutput& output, int rate);
void closeOutput(WaveOutput& output);
// The open output's rate; 0 when none is open.
int32_t outputRate(const WaveOutput& output);
// Bytes the device has played since the ring started (wraps at 2^32); 0 when none is open.
uint32_t outputPosition(WaveOutput& output);
// Renders the first two seconds from the source, starts the device looping and the mixing
// thread. False without an open output or without a render function.
bool startRing(WaveOutput& output, const BlockSource& source);
// Holds the device still, the ring as rendered, or lets it go on; the mixing thread idles meanwhile.
void pauseOutput(WaveOutput& output, bool paused);
// Ends the mixing thread and lets the source go; the device keeps looping its ring.
void stopRing(WaveOutput& output);
// One pass of the mixing thread: renders every block from the next one up to the one the device plays.
void mixAhead(WaveOutput& output);
// True between startRing and stopRing.
bool outputPlaying(const WaveOutput& output);
// The ring block being rendered next (readable from any thread).
int32_t nextRingBlock(const WaveOutput& output);

// The device's ring: two seconds of 20 ms blocks (a buffer setting of 1000 ms, doubled).
inline constexpr int32_t deviceRingBlocks = 1000 / 20 * 2;
