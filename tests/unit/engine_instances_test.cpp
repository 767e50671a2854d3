// Engine records are independent: songs rendered side by side in one process, and copies of a
// playback, sound exactly as each would alone.
#include "music/offline_render.h"
#include "tests/support/every_effect_song.h"
#include "tests/unit/module_fixture.h"
#include "tests/support/example_song.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zx;

namespace {

std::vector<int16_t> renderAlone(const Module* song, int64_t frames, int rate = 44100) {
    std::vector<int16_t> pcm(2 * static_cast<size_t>(frames));
    Engine engine;
    EXPECT_TRUE(beginOfflineRender(engine, song, rate));
    renderFrames(engine, pcm.data(), frames);
    return pcm;
}

}  // namespace

// Two different songs, at two rates, block by block in turn: each equals its own solo render.
TEST(EngineInstances, InterleavedSongsEqualTheirSoloRenders) {
    ModulePtr every = loadSong(everyEffectSong(false));
    ModulePtr example = loadSong(exampleSong(8, 2));
    ASSERT_TRUE(every && example);
    const int64_t frames = 4 * 44100;
    const std::vector<int16_t> everyAlone = renderAlone(every.get(), frames);
    const std::vector<int16_t> exampleAlone = renderAlone(example.get(), frames, 22050);

    Engine a, b;
    ASSERT_TRUE(beginOfflineRender(a, every.get()));
    ASSERT_TRUE(beginOfflineRender(b, example.get(), 22050));
    std::vector<int16_t> everyTogether(everyAlone.size()), exampleTogether(exampleAlone.size());
    for (int64_t done = 0; done < frames; done += a.blockFrames) {
        const int64_t n = std::min<int64_t>(a.blockFrames, frames - done);
        renderFrames(a, everyTogether.data() + 2 * done, n);
        renderFrames(b, exampleTogether.data() + 2 * done, n);
    }
    EXPECT_TRUE(everyTogether == everyAlone);
    EXPECT_TRUE(exampleTogether == exampleAlone);
}

// A copy taken mid-song plays on exactly as the original, and playing it leaves the original's
// voices alone.
TEST(EngineInstances, CopyPlaysOnWithoutTouchingTheOriginal) {
    ModulePtr song = loadSong(everyEffectSong(true));
    ASSERT_TRUE(song);
    const std::vector<int16_t> alone = renderAlone(song.get(), 6 * 44100);

    Engine original;
    ASSERT_TRUE(beginOfflineRender(original, song.get()));
    std::vector<int16_t> first(2 * 3 * 44100);
    renderFrames(original, first.data(), 3 * 44100);
    Engine copy = original;
    for (const Channel& c : copy.player.channels) {
        if (c.voice) {
            EXPECT_TRUE(c.voice >= copy.mixer.voices && c.voice < copy.mixer.voices + voiceCount);
        }
    }

    std::vector<int16_t> fromCopy(first.size()), fromOriginal(first.size());
    renderFrames(copy, fromCopy.data(), 3 * 44100);
    renderFrames(original, fromOriginal.data(), 3 * 44100);
    const std::vector<int16_t> rest(alone.begin() + static_cast<std::ptrdiff_t>(first.size()), alone.end());
    EXPECT_TRUE(fromCopy == rest);
    EXPECT_TRUE(fromOriginal == rest);
}
