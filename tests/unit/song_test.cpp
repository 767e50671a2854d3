// The show's song: the committed file is what the composer writes today, and the score keeps
// to its key.
#include "tools/compose/song_composer.h"
#include "tools/compose/song_instruments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

TEST(Song, CommittedFileIsWhatTheComposerWrites) {
    std::ifstream in(ZARNEX_SONG_FILE, std::ios::binary);
    ASSERT_TRUE(in) << ZARNEX_SONG_FILE;
    const std::vector<uint8_t> committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<uint8_t> composed = writeXm(composeSong());
    ASSERT_EQ(composed.size(), committed.size()) << "run zarnex-compose resources/song.xm";
    size_t first = 0;
    while (first < composed.size() && composed[first] == committed[first]) ++first;
    EXPECT_EQ(first, composed.size()) << "first differing byte; run zarnex-compose resources/song.xm";
}

// Every pitched note, and every note its arpeggio adds, is in D natural minor, or is the C sharp
// of the A major chord. Cells without an instrument (glides, rolls) keep the channel's last one.
TEST(Song, PitchedNotesStayInTheKey) {
    const XmSong song = composeSong();
    const std::set<int> key = {2, 4, 5, 7, 9, 10, 0, 1};  // D E F G A Bb C, and C#
    const std::set<int> pitched = {instrumentBass, instrumentPad, instrumentLead, instrumentChord, instrumentBell};
    std::vector<int> instrument(static_cast<size_t>(song.channels), 0);
    int checked = 0;
    for (uint8_t order : song.orders) {
        const XmPattern& pattern = song.patterns[order];
        for (int row = 0; row < pattern.rows; ++row) {
            for (int ch = 0; ch < song.channels; ++ch) {
                const XmCell& c = pattern.cells[static_cast<size_t>(row * song.channels + ch)];
                if (c.instrument) instrument[static_cast<size_t>(ch)] = c.instrument;
                if (c.note == 0 || c.note == 97 || !pitched.count(instrument[static_cast<size_t>(ch)])) continue;
                const int pitch = c.note + 11;
                std::vector<int> sounding = {pitch};
                if (c.effect == 0 && c.parameter) {
                    sounding.push_back(pitch + (c.parameter >> 4));
                    sounding.push_back(pitch + (c.parameter & 15));
                }
                for (int p : sounding)
                    EXPECT_TRUE(key.count(p % 12))
                        << "order pattern " << int(order) << " row " << row << " channel " << ch;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 500);
}
