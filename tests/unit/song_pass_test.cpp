// Where one pass through the order list ends: the wrap to the restart position, or a jump back.
#include "music/block_renderer.h"
#include "music/offline_render.h"
#include "music/player.h"
#include "tests/unit/module_fixture.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// Four-row patterns at speed 1: each row is one 882-frame tick.
XmSong passSong(std::vector<uint8_t> orders, int restart) {
    XmSong song = songWith({instrumentWith({sampleOf({1, 2})})}, 1);
    song.speed = 1;
    song.orders = std::move(orders);
    song.restartPosition = restart;
    song.patterns.assign(3, XmPattern{});
    for (XmPattern& p : song.patterns) {
        p.rows = 4;
        p.cells.resize(4);
    }
    return song;
}

TEST(SongPass, EndsWhereTheOrderListComesRound) {
    struct Case {
        const char* what;
        XmSong song;
        int rows;
    };
    XmSong jumpBack = passSong({0, 1, 2}, 0);
    jumpBack.patterns[1].cells[1] = {0, 0, 0, 11, 0};  // B00 at row 1 of the second position
    XmSong breakForward = passSong({0, 1, 2}, 2);
    breakForward.patterns[0].cells[0] = {0, 0, 0, 13, 0x02};  // D02: to row 2 of the next position
    XmSong loopInPattern = passSong({0, 1}, 0);
    loopInPattern.patterns[0].cells[0] = {0, 0, 0, 14, 0x60};
    loopInPattern.patterns[0].cells[3] = {0, 0, 0, 14, 0x62};  // rows 0 ... 3 three times
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {"wrap to restart 1", passSong({0, 1, 2}, 1), 12},
        {"wrap to restart 0", passSong({2, 0}, 0), 8},
        {"jump back", jumpBack, 6},
        {"break forward", breakForward, 1 + 2 + 4},
        {"pattern loop", loopInPattern, 12 + 4},
    };
    // clang-format on
    for (const Case& c : cases) {
        ModulePtr m = loadSong(c.song);
        ASSERT_TRUE(m) << c.what;
        Engine engine;
        ASSERT_TRUE(beginOfflineRender(engine, m.get()));
        std::vector<int16_t> pcm(2 * 882 * 40);
        renderFrames(engine, pcm.data(), 882 * 40);
        EXPECT_TRUE(songPassEnded(engine)) << c.what;
        EXPECT_EQ(songPassFrames(engine), 882 * c.rows) << c.what;
    }
}

// A seek goes to the order's first row at the next tick, as a jump there would, whatever the row
// being played held back; the pass starts over there, the orders before it counting as played.
TEST(SongPass, SeekStartsTheOrderAndThePassThere) {
    XmSong song = passSong({0, 1, 2}, 0);
    song.patterns[0].cells[1] = {0, 0, 0, 14, 0xE3};  // row 1 delayed by three ticks
    ModulePtr m = loadSong(song);
    ASSERT_TRUE(m);
    Engine engine;
    ASSERT_TRUE(startSong(engine, m.get()));
    playTick(engine);
    playTick(engine);
    ASSERT_EQ(engine.player.patternDelayTicks, 3);
    seekOrder(engine, 2);
    playTick(engine);
    EXPECT_EQ(engine.player.orderPosition, 2);
    EXPECT_EQ(engine.player.row, 0);
    EXPECT_EQ(engine.player.tick, 0);  // the delay of the row left behind is gone
    for (int row = 1; row < 4; ++row) playTick(engine);
    EXPECT_FALSE(songPassEnded(engine));
    playTick(engine);  // back to order 0, counted as played
    EXPECT_TRUE(songPassEnded(engine));
    EXPECT_EQ(songPassFrames(engine), 4 * 882);

    seekOrder(engine, 7);  // beyond the song: its start
    playTick(engine);
    EXPECT_EQ(engine.player.orderPosition, 0);
    EXPECT_FALSE(songPassEnded(engine));
}

}  // namespace
