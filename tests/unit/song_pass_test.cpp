// Where one pass through the order list ends: the wrap to the restart position, or a jump back.
#include "music/offline_render.h"
#include "tests/unit/module_fixture.h"
#include "tools/common/song_pass.h"

#include <gtest/gtest.h>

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
    const Case cases[] = {
        {"wrap to restart 1", passSong({0, 1, 2}, 1), 12},
        {"wrap to restart 0", passSong({2, 0}, 0), 8},
        {"jump back", jumpBack, 6},
        {"break forward", breakForward, 1 + 2 + 4},
        {"pattern loop", loopInPattern, 12 + 4},
    };
    for (const Case& c : cases) {
        ModulePtr m = loadSong(c.song);
        ASSERT_TRUE(m) << c.what;
        ASSERT_TRUE(beginOfflineRender(m.get()));
        watchSongPass(m.get());
        std::vector<int16_t> pcm(2 * 882 * 40);
        renderFrames(pcm.data(), 882 * 40);
        EXPECT_TRUE(songPassEnded()) << c.what;
        EXPECT_EQ(songPassFrames(), 882 * c.rows) << c.what;
        endOfflineRender(m.get());
    }
}

}  // namespace
