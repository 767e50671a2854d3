// The player's timing and song flow: tempo, ticks per row, jumps, breaks, loops, delays, the
// endless loop through the restart position, and modules the player must survive.
#include "player_fixture.h"

#include "music/block_renderer.h"
#include "music/song_flow.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace zx;

namespace {

using Position = std::pair<int, int>;  // order position, row

// Plays the given number of rows and records where each one was.
std::vector<Position> visit(SongPlayer& player, int rows) {
    std::vector<Position> out;
    for (int i = 0; i < rows; ++i) {
        player.ticks(1);
        out.emplace_back(player.player().orderPosition, player.player().row);
        while (player.player().tick != 0) player.ticks(1);
    }
    return out;
}

XmCell effect(uint8_t number, uint8_t parameter) { return {0, 0, 0, number, parameter}; }

}  // namespace

TEST(Player, TempoGivesFramesPerTick) {
    // A table laid out by hand.
    // clang-format off
    const std::pair<int, int> cases[] = {
        {125, 882}, {130, 848}, {32, 3445}, {255, 432}, {49, 2249}, {225, 490}, {150, 735},
        {0, 3445}, {-5, 3445},  // a header tempo below 32 plays at 32
    };
    // clang-format on
    Engine engine;
    engine.mixer.outputRate = 44100;
    for (auto [bpm, frames] : cases) {
        setTempo(engine, bpm);
        EXPECT_EQ(engine.player.samplesPerTick, frames) << bpm;
    }
    setTempo(engine, 125);
    EXPECT_EQ(engine.player.bpm, 125);
}

TEST(Player, RowsLastSpeedTicks) {
    SongPlayer player(testSong(1, {testPattern(4, 1, {{1, 0, effect(15, 3)}, {2, 0, effect(15, 0)}})}));
    EXPECT_EQ(player.player().samplesPerTick, 882);
    EXPECT_EQ(player.row(), 6);  // 6 x 882 = 5292 frames
    EXPECT_EQ(player.row(), 3);  // F03 takes effect in its own row
    // F00: speed 0 plays as 1, so every tick starts a row.
    EXPECT_EQ(visit(player, 3), (std::vector<Position>{{0, 2}, {0, 3}, {0, 0}}));
    EXPECT_EQ(player.player().speed, 0);
}

TEST(Player, SongLoopsThroughRestartPosition) {
    XmSong song = testSong(1, {testPattern(2, 1, {}), testPattern(2, 1, {}), testPattern(2, 1, {})});
    song.restartPosition = 1;
    SongPlayer player(song);
    EXPECT_EQ(visit(player, 9),
              (std::vector<Position>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}, {2, 0}}));
}

TEST(Player, JumpsAndBreaks) {
    struct Case {
        const char* name;
        std::vector<CellAt> cells;  // on row 1 of order 0
        std::vector<Position> path;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {"B", {{1, 0, effect(11, 2)}}, {{0, 0}, {0, 1}, {2, 0}}},
        {"B beyond the song", {{1, 0, effect(11, 9)}}, {{0, 0}, {0, 1}, {0, 0}}},
        {"D", {{1, 0, effect(13, 0x12)}}, {{0, 0}, {0, 1}, {1, 12}}},
        {"D above 63", {{1, 0, effect(13, 0x64)}}, {{0, 0}, {0, 1}, {1, 0}}},
        {"D beyond the next pattern's rows", {{1, 0, effect(13, 0x50)}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"B then D", {{1, 0, effect(11, 2)}, {1, 1, effect(13, 0x05)}}, {{0, 0}, {0, 1}, {2, 5}}},
        {"D then B", {{1, 0, effect(13, 0x05)}, {1, 1, effect(11, 2)}}, {{0, 0}, {0, 1}, {2, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        XmPattern first = testPattern(64, 2, {});
        for (const CellAt& at : c.cells) first.cells[at.row * 2 + at.channel] = at.cell;
        SongPlayer player(testSong(2, {first, testPattern(32, 2, {}), testPattern(64, 2, {})}));
        EXPECT_EQ(visit(player, static_cast<int>(c.path.size())), c.path) << c.name;
    }
}

// A break from the last order position goes to order 0; running off its end goes to the
// restart position.
TEST(Player, BreakFromLastOrderGoesToStart) {
    XmSong song = testSong(1, {testPattern(3, 1, {}), testPattern(4, 1, {{1, 0, effect(13, 0x02)}})});
    song.restartPosition = 1;
    SongPlayer player(song);
    EXPECT_EQ(visit(player, 6), (std::vector<Position>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {0, 2}}));
    EXPECT_EQ(visit(player, 1), (std::vector<Position>{{1, 0}}));
}

TEST(Player, PatternLoopRepeatsRows) {
    SongPlayer player(testSong(1, {testPattern(10, 1, {{4, 0, effect(14, 0x60)}, {7, 0, effect(14, 0x62)}})}));
    std::vector<int> rows;
    for (const Position& p : visit(player, 14)) rows.push_back(p.second);
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5}));
    rows.clear();
    for (const Position& p : visit(player, 6)) rows.push_back(p.second);
    EXPECT_EQ(rows, (std::vector<int>{6, 7, 8, 9, 0, 1}));
}

// A loop start taken from a longer pattern must not lead outside the shorter one.
TEST(Player, PatternLoopBeyondShorterPattern) {
    SongPlayer player(
        testSong(1, {testPattern(32, 1, {{20, 0, effect(14, 0x60)}}), testPattern(8, 1, {{2, 0, effect(14, 0x61)}})}));
    player.rows(32);
    EXPECT_EQ(visit(player, 4), (std::vector<Position>{{1, 0}, {1, 1}, {1, 2}, {0, 0}}));
}

// EE2 at speed 6: the row lasts 18 ticks and the tick counter the effects see runs to 17.
TEST(Player, PatternDelayStretchesTheRow) {
    SongPlayer player(
        testSong(2, {testPattern(4, 2, {{0, 0, {49, 1}}, {1, 0, effect(14, 0xE2)}, {1, 1, {49, 1, 0, 14, 0xDF}}})}));
    player.row();
    player.ticks(15);
    EXPECT_EQ(player.channel(1).voice->sample, nullptr);
    player.ticks(1);
    EXPECT_EQ(player.player().tick, 16);
    EXPECT_NE(player.channel(1).voice->sample, nullptr);  // the note delayed to tick 15 started
    player.ticks(1);
    EXPECT_EQ(player.player().tick, 17);
    player.ticks(1);
    EXPECT_EQ(player.player().tick, 0);
    EXPECT_EQ(player.row(), 6);  // the next row is back to normal
}

// Modules the loader would not produce: the player must neither read outside them nor stall
// on its own. The loaded module is changed where the loader would have refused or clamped.
TEST(Player, SurvivesMalformedModules) {
    {
        // A pattern of 0 rows plays as one empty row and is never read.
        SongPlayer player(testSong(1, {testPattern(2, 1, {}), testPattern(0, 1, {}), testPattern(2, 1, {})}));
        EXPECT_EQ(visit(player, 6), (std::vector<Position>{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {0, 0}}));
    }
    {
        // Order entries naming patterns that do not exist; a restart outside the song.
        SongPlayer player(testSong(1, {testPattern(2, 1, {}), testPattern(2, 1, {})}));
        player.module().restartPosition = 7;
        player.module().orderTable[1] = 200;
        EXPECT_EQ(visit(player, 4), (std::vector<Position>{{0, 0}, {0, 1}, {1, 0}, {0, 0}}));
        player.module().songLength = 1000;  // more than the order table holds
        player.module().orderTable[1] = 0;
        player.restart();
        player.rows(2 * 256 + 50);
        player.module().songLength = 0;
        player.rows(5);
        EXPECT_EQ(player.player().orderPosition, 0);
    }
    {
        // Speed 0 and tempo 0.
        SongPlayer player(testSong(1, {testPattern(2, 1, {})}));
        player.module().defaultSpeed = 0;
        player.module().defaultBpm = 0;
        player.restart();
        EXPECT_EQ(player.row(), 1);
        EXPECT_EQ(player.player().samplesPerTick, 3445);
    }
    {
        // Notes and instruments beyond the tables, envelope counts and indices beyond the
        // points, an unknown auto-vibrato waveform.
        XmSong song = testSong(2, {testPattern(4, 2, {{1, 0, {49, 1, 0, 21, 0xFF}}})});
        song.instruments[0].volumeEnvelope.points = {{0, 64}, {4, 0}};
        SongPlayer player(song);
        player.cells(0)[0] = {200, 1, 0, 0, 0};
        player.cells(0)[1] = {96, 100, 0, 0, 0};
        for (Envelope* e : {&player.instrument(1).volumeEnvelope, &player.instrument(1).panningEnvelope}) {
            e->count = 250;
            e->loopStart = 240;
            e->loopEnd = 3;
            e->sustain = 255;
            e->type = 7;
        }
        player.instrument(1).vibratoType = 9;
        player.instrument(1).vibratoDepth = 15;
        player.rows(8);
        EXPECT_EQ(player.channel(1).voice->sample, &emptySample);
    }
}

// More channels than the player has (the loader refuses such files): the first 32 play and
// the cells keep the module's stride.
TEST(Player, PlaysOnlyItsChannels) {
    std::vector<PatternCell> cells(2 * 40);
    cells[40 + 31] = {49, 1, 0, 0, 0};
    cells[40 + 39] = {49, 1, 0, 0, 0};
    Pattern pattern{2, cells.data()};
    Module m{};
    m.patterns = &pattern;
    m.patternCount = 1;
    m.songLength = 1;
    m.channelCount = 40;
    m.defaultSpeed = 1;
    m.defaultBpm = 125;
    Engine engine;
    ASSERT_TRUE(startSong(engine, &m));
    playTick(engine);
    EXPECT_EQ(engine.player.channels[31].voice->sample, nullptr);
    playTick(engine);
    EXPECT_EQ(engine.player.channels[31].voice->sample, &emptySample);
}
