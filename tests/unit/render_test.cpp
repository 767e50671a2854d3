// Player and mixer together through the offline block renderer: the same song always gives
// the same PCM, for the show's song and for a song that runs every effect on both tables.
#include "music/offline_render.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "tests/support/every_effect_song.h"
#include "tests/support/example_song.h"
#include "tools/common/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace zx;

namespace {

std::vector<int16_t> render(const std::vector<uint8_t>& file, int64_t frames) {
    Module* module = loadModuleBytes(file.data(), file.size());
    EXPECT_NE(module, nullptr);
    if (module == nullptr) return {};
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    Engine engine;
    EXPECT_TRUE(beginOfflineRender(engine, module));
    renderFrames(engine, pcm.data(), frames);
    freeModule(module);
    return pcm;
}

// One pass through the order list, as zarnex-xm renders it.
std::vector<int16_t> renderPass(const std::vector<uint8_t>& file) {
    Module* module = loadModuleBytes(file.data(), file.size());
    EXPECT_NE(module, nullptr);
    if (module == nullptr) return {};
    Engine engine;
    EXPECT_TRUE(beginOfflineRender(engine, module));
    std::vector<int16_t> pcm;
    std::vector<int16_t> chunk(2 * 44100);
    while (!songPassEnded(engine) || static_cast<int64_t>(pcm.size() / 2) < songPassFrames(engine)) {
        renderFrames(engine, chunk.data(), 44100);
        pcm.insert(pcm.end(), chunk.begin(), chunk.end());
        if (pcm.size() > size_t{2} * 44100 * 600) break;  // no pass within ten minutes: the test fails below
    }
    EXPECT_TRUE(songPassEnded(engine));
    pcm.resize(static_cast<size_t>(std::max<int64_t>(songPassFrames(engine), 0)) * 2);
    freeModule(module);
    return pcm;
}

// FNV-1a over the little-endian bytes, as the PCM would be written to a file.
std::string hashOf(const std::vector<int16_t>& pcm) {
    uint64_t h = 14695981039346656037ull;
    for (int16_t v : pcm) {
        for (int shift : {0, 8}) {
            h ^= static_cast<uint8_t>(static_cast<uint16_t>(v) >> shift);
            h *= 1099511628211ull;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%zu:%016" PRIx64, pcm.size() / 2, h);
    return text;
}

std::vector<uint8_t> showSong() {
    std::ifstream in(ZARNEX_SONG_FILE, std::ios::binary);
    EXPECT_TRUE(in) << ZARNEX_SONG_FILE;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool audible(const std::vector<int16_t>& pcm) {
    for (int16_t v : pcm)
        if (v > 1000 || v < -1000) return true;
    return false;
}

}  // namespace

TEST(Render, ShowSongIsTheSameEveryTime) {
    const std::vector<uint8_t> file = showSong();
    const std::vector<int16_t> first = render(file, 8 * 44100);
    EXPECT_TRUE(audible(first));
    EXPECT_TRUE(first == render(file, 8 * 44100));
}

TEST(Render, EveryEffectSongIsTheSameEveryTime) {
    for (bool linear : {true, false}) {
        const std::vector<uint8_t> file = writeXm(everyEffectSong(linear));
        const std::vector<int16_t> first = render(file, 12 * 44100);
        EXPECT_TRUE(audible(first)) << linear;
        EXPECT_TRUE(first == render(file, 12 * 44100)) << linear;
    }
}

// Golden renders: frame count and hash of the PCM. A change here changes what is heard; the
// commit that changes a value says why.
TEST(Render, GoldenHashes) {
    EXPECT_EQ(hashOf(renderPass(showSong())), "6032880:1b8987d2f2ab1ebd") << "show song, one pass";
    EXPECT_EQ(hashOf(render(writeXm(everyEffectSong(true)), 12 * 44100)), "529200:660b06acd3d2e6d6")
        << "every effect, linear";
    EXPECT_EQ(hashOf(render(writeXm(everyEffectSong(false)), 12 * 44100)), "529200:756345a825192816")
        << "every effect, Amiga";
    EXPECT_EQ(hashOf(renderPass(writeXm(exampleSong()))), "1693440:da614494b3ecc8bb") << "example song, one pass";
}
