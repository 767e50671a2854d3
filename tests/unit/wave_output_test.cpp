// The block renderer, the ring and its mixing thread over the test device, offline rendering,
// and music start and stop.
#include "music/block_renderer.h"
#include "playback/music_control.h"
#include "music/offline_render.h"
#include "playback/wave_output.h"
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

using namespace zx;

namespace {

using Calls = std::vector<std::string>;

class Output : public testing::Test {
protected:
    void SetUp() override { testWaveDevice::reset(); }
    void TearDown() override {
        closeOutput(output);
        testWaveDevice::reset();
    }
    WaveOutput output;
};

std::vector<int16_t> renderOffline(const Module* m, int64_t frames) {
    std::vector<int16_t> pcm(2 * static_cast<size_t>(frames));
    Engine engine;
    EXPECT_TRUE(beginOfflineRender(engine, m));
    renderFrames(engine, pcm.data(), frames);
    return pcm;
}

TEST_F(Output, StartSizesTheBlockAndClearsTheVoices) {
    ModulePtr m = loadSong(songWith({}));
    Engine engine;
    engine.mixer.voices[200].sample = &emptySample;
    ASSERT_TRUE(startSong(engine, m.get()));
    EXPECT_EQ(engine.blockFrames, 884);
    EXPECT_EQ(engine.mixer.rampFrames, 128);
    EXPECT_EQ(engine.mixer.voices[200].index, 200);
    EXPECT_EQ(engine.mixer.voices[200].stepInt, 1u);
    EXPECT_EQ(engine.mixer.voices[200].sample, nullptr);
    EXPECT_EQ(engine.player.channels[1].voice, &engine.mixer.voices[1]);
    EXPECT_FALSE(startSong(engine, nullptr));
    EXPECT_FALSE(startSong(engine, m.get(), 999));
}

TEST_F(Output, OpenSizesTheRingForTheRate) {
    ASSERT_TRUE(openOutput(output, 44100));
    EXPECT_EQ(outputRate(output), 44100);
    EXPECT_EQ(testWaveDevice::openRate, 44100);
    closeOutput(output);
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "reset", "close"}));
}

TEST_F(Output, OpenFailsWithoutDeviceOrAtTooLowARate) {
    EXPECT_FALSE(openOutput(output, 999));
    EXPECT_TRUE(testWaveDevice::calls().empty());
    testWaveDevice::failOpen = true;
    EXPECT_FALSE(openOutput(output, 44100));
    closeOutput(output);
    EXPECT_EQ(outputRate(output), 0);
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open"}));
}

// At 125 BPM a tick is 882 frames: ticks fall at frames 0, 882, 1764, ... whatever the
// 884-frame blocks, and a tick's frames run on into the next block.
TEST_F(Output, TicksFallOnExactFramesAcrossBlocks) {
    ModulePtr m = loadSong(songWith({}));
    Engine engine;
    ASSERT_TRUE(startSong(engine, m.get()));
    EXPECT_EQ(engine.player.samplesPerTick, 882);
    std::vector<int16_t> block(2 * 884);
    for (int n = 1; n <= 12; ++n) {
        renderBlock(engine, block.data());
        const int frames = 884 * n;
        const int ticks = (frames - 1) / 882 + 1;
        EXPECT_EQ(engine.player.pass.ticks, ticks) << n;
        EXPECT_EQ(engine.player.samplesLeftInTick, ticks * 882 - frames) << n;
    }

    // The tick's length is read after the tick: a tempo change applies to that tick.
    XmSong fast = songWith({});
    fast.patterns[0].rows = 1;
    fast.patterns[0].cells = {{0, 0, 0, 15, 255}, {}};  // F with tempo 255: 432 frames a tick
    ModulePtr f = loadSong(fast);
    ASSERT_TRUE(startSong(engine, f.get()));
    renderBlock(engine, block.data());
    EXPECT_EQ(engine.player.pass.ticks, 3);
    EXPECT_EQ(engine.player.samplesLeftInTick, 3 * 432 - 884);
}

TEST_F(Output, OfflineRenderIsDeterministicAndChunkFree) {
    ModulePtr m = loadSong(exampleSong(8, 1));
    ASSERT_TRUE(m);
    const int64_t frames = 3 * 44100;
    const std::vector<int16_t> first = renderOffline(m.get(), frames);
    EXPECT_NE(std::count(first.begin(), first.end(), 0), static_cast<std::ptrdiff_t>(first.size()));
    EXPECT_EQ(renderOffline(m.get(), frames), first);

    std::vector<int16_t> pieces(first.size());
    Engine engine;
    ASSERT_TRUE(beginOfflineRender(engine, m.get()));
    for (int64_t done = 0, n = 1; done < frames; done += n, n = (n * 7 + 3) % 2000) {
        n = std::min(n, frames - done);
        renderFrames(engine, pieces.data() + 2 * done, n);
    }
    EXPECT_EQ(pieces, first);
}

// The ring holds what the offline renderer produces: the first 100 blocks before the device
// starts, then each block the device has left, refilled by the mixing thread.
TEST_F(Output, PlaybackFillsTheRingAsTheOfflineRenderer) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(8, 1));
    ModulePtr m = loadBytes(bytes);
    ASSERT_TRUE(m);
    const std::vector<int16_t> reference = renderOffline(m.get(), 88400 + 10 * 884);

    ASSERT_TRUE(openOutput(output, 44100));
    Engine engine;
    ASSERT_TRUE(startSong(engine, m.get()));
    ASSERT_TRUE(playEngine(output, engine));
    EXPECT_TRUE(outputPlaying(output));
    const int16_t* ring = testWaveDevice::ring;
    EXPECT_EQ(testWaveDevice::ringBytes, 88400u * 4);
    EXPECT_EQ(std::memcmp(ring, reference.data(), 88400 * 4), 0);

    // The device has played ten blocks: after a full poll the thread has refilled them.
    testWaveDevice::position = 10 * 884 * 4;
    const int seen = testWaveDevice::positionCalls;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (testWaveDevice::positionCalls < seen + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stopRing(output);
    EXPECT_FALSE(outputPlaying(output));
    EXPECT_EQ(nextRingBlock(output), 10);
    EXPECT_EQ(std::memcmp(ring, reference.data() + 2 * 88400, 10 * 884 * 4), 0);
    EXPECT_EQ(std::memcmp(ring + 2 * 10 * 884, reference.data() + 2 * 10 * 884, 90 * 884 * 4), 0);
    closeOutput(output);
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "prepare", "start", "priority", "unprepare", "reset", "close"}));
}

// A player that stops and starts again without a reset carries on where the song stands; the
// device is paused and restarted through the output.
TEST_F(Output, PlaybackStartedHereContinuesTheSong) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(8, 1));
    ModulePtr m = loadBytes(bytes);
    ASSERT_TRUE(m);
    const std::vector<int16_t> reference = renderOffline(m.get(), 2 * 88400);

    ASSERT_TRUE(openOutput(output, 44100));
    Engine engine;
    ASSERT_TRUE(startSong(engine, m.get()));
    ASSERT_TRUE(playEngine(output, engine));
    pauseOutput(output, true);
    stopRing(output);
    ASSERT_TRUE(playEngine(output, engine));
    pauseOutput(output, false);
    stopRing(output);
    EXPECT_EQ(std::memcmp(testWaveDevice::ring, reference.data() + 2 * 88400, 88400 * 4), 0);
    closeOutput(output);
    Calls calls = testWaveDevice::calls();
    std::erase(calls, "priority");  // the mixing thread's own call comes whenever it starts
    EXPECT_EQ(calls, (Calls{"open", "prepare", "start", "pause", "unprepare", "prepare", "start", "restart",
                            "unprepare", "reset", "close"}));
}

// Playback needs an open output and an engine with a song at the output's rate.
TEST_F(Output, PlaybackRefusesWhatItCannotPlay) {
    ModulePtr m = loadSong(songWith({}));
    Engine engine;
    stopRing(output);
    ASSERT_TRUE(startSong(engine, m.get()));
    EXPECT_FALSE(playEngine(output, engine));  // no output open
    ASSERT_TRUE(openOutput(output, 44100));
    Engine none;
    EXPECT_FALSE(playEngine(output, none));
    Engine slower;
    ASSERT_TRUE(startSong(slower, m.get(), 22050));
    EXPECT_FALSE(playEngine(output, slower));
    closeOutput(output);
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "reset", "close"}));
}

TEST_F(Output, MusicStartWithoutDeviceSaysSoAndStartsNothing) {
    testWaveDevice::failOpen = true;
    ShowMusic music;
    EXPECT_EQ(musicStart(music), MusicStatus::noSoundDevice);
    EXPECT_EQ(music.song, nullptr);
    musicStop(music);
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open"}));
}

// The song linked into the program plays until the stop.
TEST_F(Output, MusicStartAndStopInOrder) {
    ShowMusic music;
    EXPECT_EQ(musicStart(music), MusicStatus::playing);
    EXPECT_NE(music.song, nullptr);
    musicStop(music);
    EXPECT_EQ(music.song, nullptr);
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "prepare", "start", "priority", "unprepare", "reset", "close"}));
}

TEST_F(Output, SongThatIsNoModulePlaysAsSilence) {
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'x', 'm'};
    ASSERT_TRUE(openOutput(output, 44100));
    Module* m = loadModuleBytes(text.data(), text.size());
    EXPECT_EQ(m, nullptr);
    Engine engine;
    EXPECT_FALSE(startSong(engine, m));
    EXPECT_FALSE(playEngine(output, engine));
    EXPECT_FALSE(freeModule(m));
    closeOutput(output);
    EXPECT_EQ(testWaveDevice::calls(), (Calls{"open", "reset", "close"}));
}

}  // namespace
