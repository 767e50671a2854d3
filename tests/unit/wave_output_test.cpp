// The block renderer, the ring and its mixing thread over the test device, offline rendering,
// and music start and stop.
#include "music/mixer.h"
#include "music/music_control.h"
#include "music/offline_render.h"
#include "music/wave_output.h"
#include "tests/support/test_wave_device.h"
#include "tests/unit/module_fixture.h"
#include "tests/support/example_song.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class WaveOutput : public testing::Test {
protected:
    void SetUp() override { testWaveDevice::reset(); }
    void TearDown() override {
        closeOutput();
        testWaveDevice::reset();
    }
};

std::vector<int16_t> renderOffline(Module* m, int64_t frames) {
    std::vector<int16_t> pcm(2 * static_cast<size_t>(frames));
    EXPECT_TRUE(beginOfflineRender(m));
    renderFrames(pcm.data(), frames);
    endOfflineRender(m);
    return pcm;
}

TEST_F(WaveOutput, OpenSizesTheRingForTheRate) {
    usePlatformSong();
    ASSERT_TRUE(openOutput(44100));
    EXPECT_EQ(testWaveDevice::openRate, 44100);
    EXPECT_EQ(blockFrames, 884);
    EXPECT_EQ(ringFrames, 88400);
    EXPECT_EQ(blockCount, 100);
    EXPECT_EQ(rampFrameCount(), 128);
    EXPECT_EQ(voices[200].index, 200);
    EXPECT_EQ(voices[200].stepInt, 1u);
    EXPECT_EQ(voices[200].sample, nullptr);
    closeOutput();
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "reset", "close"}));
}

TEST_F(WaveOutput, OpenFailsWithoutStreamsOrDevice) {
    setStreamCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(openOutput(44100));
    EXPECT_TRUE(testWaveDevice::calls().empty());
    usePlatformSong();
    testWaveDevice::failOpen = true;
    EXPECT_FALSE(openOutput(44100));
    closeOutput();
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open"}));
}

int tickCalls = 0;
void countTick(Module*) { ++tickCalls; }
void fastTick(Module* m) {
    ++tickCalls;
    m->samplesPerTick = 100;
}

// At 125 BPM a tick is 882 frames: ticks fall at frames 0, 882, 1764, ... whatever the
// 884-frame blocks, and a tick's frames run on into the next block.
TEST_F(WaveOutput, TicksFallOnExactFramesAcrossBlocks) {
    ModulePtr m = loadSong(songWith({}));
    ASSERT_TRUE(configureOutput(44100));
    beginRendering(m.get());
    EXPECT_EQ(m->samplesPerTick, 882);
    m->tickRoutine = countTick;
    tickCalls = 0;
    for (int block = 1; block <= 12; ++block) {
        fillBlock();
        const int frames = 884 * block;
        const int ticks = (frames - 1) / 882 + 1;
        EXPECT_EQ(tickCalls, ticks) << block;
        EXPECT_EQ(m->samplesLeftInTick, ticks * 882 - frames) << block;
    }
    EXPECT_EQ(writeBlock, 12);

    // The tick's length is read after the tick: a tempo change applies to that tick.
    beginRendering(m.get());
    m->tickRoutine = fastTick;
    tickCalls = 0;
    fillBlock();
    EXPECT_EQ(tickCalls, 9);
    EXPECT_EQ(m->samplesLeftInTick, 16);
    endOfflineRender(m.get());
}

TEST_F(WaveOutput, OfflineRenderIsDeterministicAndChunkFree) {
    ModulePtr m = loadSong(exampleSong(8, 1));
    ASSERT_TRUE(m);
    const int64_t frames = 3 * 44100;
    const std::vector<int16_t> first = renderOffline(m.get(), frames);
    EXPECT_NE(std::count(first.begin(), first.end(), 0), static_cast<std::ptrdiff_t>(first.size()));
    EXPECT_EQ(renderOffline(m.get(), frames), first);

    std::vector<int16_t> pieces(first.size());
    ASSERT_TRUE(beginOfflineRender(m.get()));
    for (int64_t done = 0, n = 1; done < frames; done += n, n = (n * 7 + 3) % 2000) {
        n = std::min(n, frames - done);
        renderFrames(pieces.data() + 2 * done, n);
    }
    endOfflineRender(m.get());
    EXPECT_EQ(pieces, first);
}

// The ring holds what the offline renderer produces: the first 100 blocks before the device
// starts, then each block the device has left, refilled by the mixing thread.
TEST_F(WaveOutput, PlaybackFillsTheRingAsTheOfflineRenderer) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(8, 1));
    ModulePtr m = loadBytes(bytes);
    ASSERT_TRUE(m);
    const std::vector<int16_t> reference = renderOffline(m.get(), 88400 + 10 * 884);

    ASSERT_TRUE(openOutput(44100));
    ASSERT_TRUE(startPlayback(m.get()));
    ASSERT_EQ(testWaveDevice::ring, ring);
    EXPECT_EQ(testWaveDevice::ringBytes, 88400u * 4);
    EXPECT_EQ(std::memcmp(ring, reference.data(), 88400 * 4), 0);

    // The device has played ten blocks: after a full poll the thread has refilled them.
    testWaveDevice::position = 10 * 884 * 4;
    const int seen = testWaveDevice::positionCalls;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (testWaveDevice::positionCalls < seen + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stopPlayback(m.get()));
    EXPECT_EQ(writeBlock, 10);
    EXPECT_EQ(std::memcmp(ring, reference.data() + 2 * 88400, 10 * 884 * 4), 0);
    EXPECT_EQ(std::memcmp(ring + 2 * 10 * 884, reference.data() + 2 * 10 * 884, 90 * 884 * 4), 0);
    EXPECT_EQ(mixBuffer, nullptr);
    closeOutput();
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "prepare", "start", "priority", "unprepare", "reset", "close"}));
}

// A player that stops and starts again without a reset carries on where the song stands; the
// device is paused and restarted through the output.
TEST_F(WaveOutput, PlaybackStartedHereContinuesTheSong) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(8, 1));
    ModulePtr m = loadBytes(bytes);
    ASSERT_TRUE(m);
    const std::vector<int16_t> reference = renderOffline(m.get(), 2 * 88400);

    ASSERT_TRUE(openOutput(44100));
    ASSERT_TRUE(startPlayback(m.get()));
    pauseOutput(true);
    ASSERT_TRUE(stopPlayback(m.get()));
    ASSERT_TRUE(startPlaybackHere(m.get()));
    pauseOutput(false);
    ASSERT_TRUE(stopPlayback(m.get()));
    EXPECT_EQ(std::memcmp(ring, reference.data() + 2 * 88400, 88400 * 4), 0);
    closeOutput();
    Calls calls = testWaveDevice::calls();
    std::erase(calls, "priority");  // the mixing thread's own call comes whenever it starts
    EXPECT_EQ(calls, (Calls{"open", "prepare", "start", "pause", "unprepare", "prepare", "start", "restart", "unprepare",
                            "reset", "close"}));
    EXPECT_FALSE(startPlaybackHere(nullptr));
}

TEST_F(WaveOutput, StopWithoutPlaybackReturnsAtOnce) {
    ModulePtr m = loadSong(songWith({}));
    EXPECT_FALSE(stopPlayback(nullptr));
    EXPECT_FALSE(startPlayback(nullptr));
    EXPECT_TRUE(stopPlayback(m.get()));
    EXPECT_TRUE(testWaveDevice::calls().empty());
}

TEST_F(WaveOutput, MusicStartWithoutDeviceThrowsAndStartsNothing) {
    testWaveDevice::failOpen = true;
    try {
        musicStart();
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Failed to init sound system");
    }
    musicStop();
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open"}));
}

TEST_F(WaveOutput, MusicStartAndStopInOrder) {
    musicStart();
    musicStop();
    const Calls calls = testWaveDevice::calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "open");
    EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"reset", "close"}));
    // With the song linked in, it played until the stop; without one, the show is silent.
    if (calls.size() > 3) {
        EXPECT_EQ(calls, (Calls{"open", "prepare", "start", "priority", "unprepare", "reset", "close"}));
    }
}

TEST_F(WaveOutput, SongThatIsNoModulePlaysAsSilence) {
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'x', 'm'};
    useMemorySong(text.data(), text.size());
    ASSERT_TRUE(openOutput(44100));
    Module* m = loadModule(songResourceId);
    EXPECT_EQ(m, nullptr);
    EXPECT_FALSE(startPlayback(m));
    EXPECT_FALSE(freeModule(m));
    closeOutput();
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "reset", "close"}));
}

}  // namespace
