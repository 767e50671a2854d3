// Every effect and volume-column byte on the first tick of its row and on the later ticks,
// and the interplay of notes, instruments, key-off and voices across rows.
#include "player_fixture.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// Plays short one-pattern songs tick by tick and compares channel and voice state with numbers
// worked out by hand. The two EffectCase tables go through runCase, which builds a fresh player
// for each case; the other tests step a player themselves, because they look at several moments or
// rows. ch() reads channel 0 of the player that SongPlayer::latest() returns, so a player must
// exist first, and with two alive the newer one is read. Voice index shows whether a note was
// started: the first start uses voice 0, the next 32, the one after 0 again.
Channel& ch() { return SongPlayer::latest().channel(0); }

// Row 0 starts note 48 (period 4608 on the linear table) with instrument 1, whose one sample
// has volume 40 and panning 128; row 1 holds the cell under test. Speed 6.
struct EffectCase {
    const char* name;
    // Order: note, instrument, volume byte, effect number, effect parameter; 0 leaves a column
    // empty. Notes count from 1 here but from 0 in the channel, so 49 is note 48 and 61 is note
    // 60; 97 is key-off.
    XmCell cell;
    int ticks;  // ticks of row 1 played: 1 = its first tick only
    // Called once, after the last tick. A plain function pointer, so a lambda used here or in
    // setup cannot capture and must reach the state through ch() or its argument.
    int (*read)(SongPlayer&);
    int expected;
    void (*setup)(SongPlayer&) = nullptr;  // run between row 0 and row 1
    // Chooses the period table. Arpeggio offsets differ in sign and shape between the two: the
    // linear table gives +64 per semitone, the Amiga table -273 for 3 semitones and -570 for 7,
    // which is not in proportion because its steps shrink as the pitch rises.
    bool linear = true;
};

// The player is built before setup and read use ch(), which needs it. Row 0 is played to its end,
// so what setup writes is not overwritten by that row and is in place when tick 0 of the tested
// cell runs.
void runCase(const EffectCase& c) {
    SongPlayer player(testSong(1, {testPattern(4, 1, {{0, 0, {49, 1}}, {1, 0, c.cell}})}, c.linear));
    player.row();
    if (c.setup) c.setup(player);
    player.ticks(c.ticks);
    EXPECT_EQ(c.read(player), c.expected) << c.name;
}

int period(SongPlayer&) { return ch().period; }
int periodOffset(SongPlayer&) { return ch().periodOffset; }
int volume(SongPlayer&) { return ch().volume; }
// Kept apart from the channel volume: in the silent phase of tremor it is -40 against a volume of
// 40, which adds up to nothing.
int volumeOffset(SongPlayer&) { return ch().volumeOffset; }
int panning(SongPlayer&) { return ch().panning; }
int voiceIndex(SongPlayer&) { return ch().voice->index; }
// In sample frames. The offset effect counts in steps of 256, so parameter 2 gives 512 and a
// remembered 3 gives 768.
int voicePosition(SongPlayer&) { return ch().voice->positionInt; }
// Song-wide, so it is read from the player passed in and not from the channel.
int globalVolume(SongPlayer& p) { return p.player().globalVolume; }
int vibratoPosition(SongPlayer&) { return ch().vibratoPosition; }

}  // namespace

// With ticks at n, n - 1 later ticks have run, so a slide that skips tick 0 has moved twice at 3.
// Pitch slides count in steps of 4: effect 1 with 0x10 gives 4608 - 2 * 16 * 4 = 4480. X is not
// scaled, and E1 and E2 move once per row: 4608 - 2 * 4 = 4600. The memory cases pass a zero
// parameter or nibble, and setup plants the value it falls back on. R 0x63 has interval 3 and
// volume change 6: at tick 3 the volume is 40 * 2 / 3 = 26. T 0x21 stores each nibble plus one, 3
// on and 2 off.
TEST(Effects, FirstAndLaterTicks) {
    // A table laid out by hand.
    // clang-format off
    const EffectCase cases[] = {
        {"0 arpeggio, tick 1: x semitones", {0, 0, 0, 0, 0x37}, 2, periodOffset, 3 * 64},
        {"0 arpeggio, tick 2: y semitones", {0, 0, 0, 0, 0x37}, 3, periodOffset, 7 * 64},
        {"0 arpeggio, tick 3: none", {0, 0, 0, 0, 0x37}, 4, periodOffset, 0},
        {"0 arpeggio on the Amiga table", {0, 0, 0, 0, 0x37}, 2, periodOffset, -273, nullptr, false},
        {"0 arpeggio on the Amiga table, y", {0, 0, 0, 0, 0x37}, 3, periodOffset, -570, nullptr, false},

        {"1 up waits for tick 1", {0, 0, 0, 1, 0x10}, 1, period, 4608},
        {"1 up", {0, 0, 0, 1, 0x10}, 3, period, 4608 - 2 * 64},
        {"1 up from memory", {0, 0, 0, 1, 0}, 2, period, 4608 - 32, [](SongPlayer&) { ch().portaUpMemory = 8; }},
        {"1 up stops at 56", {0, 0, 0, 1, 0x10}, 2, period, 56, [](SongPlayer&) { ch().period = 100; }},
        {"2 down", {0, 0, 0, 2, 0x10}, 3, period, 4608 + 2 * 64},
        {"2 down from memory", {0, 0, 0, 2, 0}, 2, period, 4608 + 12, [](SongPlayer&) { ch().portaDownMemory = 3; }},

        {"3 tone portamento keeps the period on tick 0", {61, 0, 0, 3, 0x20}, 1, period, 4608},
        {"3 tone portamento slides", {61, 0, 0, 3, 0x20}, 3, period, 4608 - 2 * 128},
        {"3 target is the new note", {61, 0, 0, 3, 0x20}, 1, [](SongPlayer&) { return ch().portamentoTarget; }, 3840},
        {"3 speed 0 keeps the speed", {61, 0, 0, 3, 0}, 3, period, 4608 - 2 * 4 * 7,
         [](SongPlayer&) { ch().portamentoSpeed = 7; }},
        {"3 no new note on the channel", {61, 1, 0, 3, 0x20}, 3, [](SongPlayer&) { return int(ch().note); }, 48},
        {"3 does not restart", {61, 1, 0, 3, 0x20}, 3, voiceIndex, 0},

        {"4 vibrato sets speed and depth", {0, 0, 0, 4, 0x4F}, 1,
         [](SongPlayer&) { return ch().vibratoSpeed * 100 + ch().vibratoDepth; }, 415},
        {"4 vibrato tick 0 keeps the position", {0, 0, 0, 4, 0x4F}, 1, vibratoPosition, 0},
        {"4 vibrato advances on later ticks", {0, 0, 0, 4, 0x4F}, 3, vibratoPosition, 8},
        {"4 vibrato offset before the advance", {0, 0, 0, 4, 0x4F}, 3, periodOffset, -44},
        {"4 vibrato zero nibbles keep the values", {0, 0, 0, 4, 0}, 1,
         [](SongPlayer&) { return ch().vibratoSpeed * 100 + ch().vibratoDepth; }, 203,
         [](SongPlayer&) { ch().vibratoSpeed = 2; ch().vibratoDepth = 3; }},

        {"5 slides the volume", {0, 0, 0, 5, 0x0F}, 3, volume, 40 - 30},
        {"5 keeps sliding the pitch", {0, 0, 0, 5, 0x0F}, 3, period, 4608 - 2 * 4 * 5,
         [](SongPlayer&) { ch().portamentoSpeed = 5; ch().notePeriod = 4000; }},
        {"6 slides the volume", {0, 0, 0, 6, 0x20}, 3, volume, 44},
        {"6 keeps the vibrato", {0, 0, 0, 6, 0x20}, 3, vibratoPosition, 6,
         [](SongPlayer&) { ch().vibratoSpeed = 3; }},

        {"7 tremolo sets speed and depth", {0, 0, 0, 7, 0x4F}, 1,
         [](SongPlayer&) { return ch().tremoloSpeed * 100 + ch().tremoloDepth; }, 415},
        {"7 tremolo offset", {0, 0, 0, 7, 0x4F}, 3, volumeOffset, 22},
        {"8 set panning", {0, 0, 0, 8, 0x33}, 1, panning, 0x33},

        {"9 offset starts the note later", {49, 1, 0, 9, 0x02}, 1, voicePosition, 512},
        {"9 offset on the new voice", {49, 1, 0, 9, 0x02}, 1, voiceIndex, 32},
        {"9 offset from memory", {49, 1, 0, 9, 0}, 1, voicePosition, 768,
         [](SongPlayer&) { ch().sampleOffsetMemory = 3; }},
        {"9 beyond the loop end restarts in place", {49, 1, 0, 9, 0x20}, 1, voicePosition, 0,
         [](SongPlayer&) { ch().voice->positionInt = 100; }},
        {"9 beyond the loop end keeps the voice", {49, 1, 0, 9, 0x20}, 1, voiceIndex, 0},

        {"A down", {0, 0, 0, 10, 0x05}, 3, volume, 30},
        {"A up stops at 64", {0, 0, 0, 10, 0xF0}, 3, volume, 64},
        {"A down stops at 0", {0, 0, 0, 10, 0x0F}, 4, volume, 0},
        {"A from memory", {0, 0, 0, 10, 0}, 3, volume, 36, [](SongPlayer&) { ch().volumeSlideMemory = 0x02; }},
        {"A high nibble wins", {0, 0, 0, 10, 0x21}, 2, volume, 42},

        {"C above 64 as is", {0, 0, 0, 12, 0x50}, 1, volume, 80},
        {"C reaches the voice", {0, 0, 0, 12, 0x50}, 1, [](SongPlayer&) { return ch().voice->volume; }, 159},
        {"F speed", {0, 0, 0, 15, 0x03}, 1, [](SongPlayer& p) { return p.player().speed; }, 3},
        {"F tempo", {0, 0, 0, 15, 0x80}, 1, [](SongPlayer& p) { return p.player().samplesPerTick; }, 861},
        {"G clamps at 64", {0, 0, 0, 16, 0x50}, 1, globalVolume, 64,
         [](SongPlayer& p) { p.player().globalVolume = 10; }},
        {"G reaches the voice", {0, 0, 0, 16, 0x20}, 1, [](SongPlayer&) { return ch().voice->volume; }, 39},
        {"H down", {0, 0, 0, 17, 0x02}, 3, globalVolume, 60},
        {"H up stops at 64", {0, 0, 0, 17, 0x30}, 3, globalVolume, 64,
         [](SongPlayer& p) { p.player().globalVolume = 60; }},
        {"H from memory", {0, 0, 0, 17, 0}, 3, globalVolume, 58,
         [](SongPlayer& p) { p.player().globalVolumeSlideMemory = 3; }},
        {"H down stops at 0", {0, 0, 0, 17, 0x0F}, 3, globalVolume, 0,
         [](SongPlayer& p) { p.player().globalVolume = 20; }},
        {"K at once", {0, 0, 0, 20, 0x05}, 1, [](SongPlayer&) { return int(ch().keyOff); }, 1},

        {"P sets no panning on tick 0", {0, 0, 0, 25, 0x20}, 1, panning, 128},
        {"P right", {0, 0, 0, 25, 0x20}, 3, panning, 132},
        {"P left", {0, 0, 0, 25, 0x03}, 3, panning, 122},
        {"P stops at 255", {0, 0, 0, 25, 0xF0}, 2, panning, 255, [](SongPlayer&) { ch().panning = 250; }},
        {"P stops at 0", {0, 0, 0, 25, 0x0F}, 2, panning, 0, [](SongPlayer&) { ch().panning = 5; }},
        {"P from memory", {0, 0, 0, 25, 0}, 2, panning, 129, [](SongPlayer&) { ch().panningSlideMemory = 0x10; }},

        {"R before its interval", {0, 0, 0, 27, 0x13}, 3, volume, 40},
        {"R -1 at tick 3", {0, 0, 0, 27, 0x13}, 4, volume, 39},
        {"R retriggers", {0, 0, 0, 27, 0x13}, 4, voiceIndex, 32},
        {"R x 2 / 3", {0, 0, 0, 27, 0x63}, 4, volume, 26},
        {"R halves", {0, 0, 0, 27, 0x71}, 2, volume, 20},
        {"R x 3 / 2", {0, 0, 0, 27, 0xE1}, 2, volume, 60},
        {"R x 2 clamps at 64", {0, 0, 0, 27, 0xF1}, 2, volume, 64},
        {"R -16 clamps at 0", {0, 0, 0, 27, 0x51}, 4, volume, 0},
        {"R +16", {0, 0, 0, 27, 0xD1}, 2, volume, 56},
        {"R without volume change", {0, 0, 0, 27, 0x01}, 2, volume, 40},
        {"R 0 keeps the last values", {0, 0, 0, 27, 0}, 3, volume, 36,
         [](SongPlayer&) { ch().retrigVolumeChange = 3; ch().retrigInterval = 2; }},

        {"T sets on and off", {0, 0, 0, 29, 0x21}, 1,
         [](SongPlayer&) { return ch().tremorOn * 10 + ch().tremorOff; }, 32},
        {"T on for three ticks", {0, 0, 0, 29, 0x21}, 3, volumeOffset, 0},
        {"T then off", {0, 0, 0, 29, 0x21}, 4, volumeOffset, -40},

        {"X up", {0, 0, 0, 33, 0x12}, 1, period, 4606},
        {"X down", {0, 0, 0, 33, 0x22}, 1, period, 4610},
        {"X up from memory", {0, 0, 0, 33, 0x10}, 1, period, 4603, [](SongPlayer&) { ch().extraFineUpMemory = 5; }},
        {"X other", {0, 0, 0, 33, 0x32}, 3, period, 4608},
        {"unused effect number", {0, 0, 0, 18, 0xFF}, 3, period, 4608},
        {"effect number beyond the table", {0, 0, 0, 200, 0xFF}, 3, period, 4608},

        {"E1 fine up", {0, 0, 0, 14, 0x12}, 3, period, 4600},
        {"E1 from memory", {0, 0, 0, 14, 0x10}, 1, period, 4608 - 12, [](SongPlayer&) { ch().finePortaUpMemory = 3; }},
        {"E2 fine down", {0, 0, 0, 14, 0x22}, 3, period, 4616},
        {"E4 vibrato waveform", {0, 0, 0, 14, 0x41}, 1, [](SongPlayer&) { return int(ch().waveforms); }, 0x21,
         [](SongPlayer&) { ch().waveforms = 0x23; }},
        {"E5 finetune of the sample", {0, 0, 0, 14, 0x5F}, 1,
         [](SongPlayer& p) { return p.sample(1, 0).finetune + p.player().finetuneChanges[0][0]; }, 15},
        {"E5 leaves this row's period", {0, 0, 0, 14, 0x5F}, 1, period, 4608},
        {"E7 tremolo waveform", {0, 0, 0, 14, 0x72}, 1, [](SongPlayer&) { return int(ch().waveforms); }, 0x23,
         [](SongPlayer&) { ch().waveforms = 0x13; }},
        {"E8 panning", {0, 0, 0, 14, 0x8C}, 1, panning, 192},
        {"E9 before its tick", {0, 0, 0, 14, 0x92}, 2, voiceIndex, 0},
        {"E9 retriggers", {0, 0, 0, 14, 0x92}, 3, voiceIndex, 32},
        {"E9 again", {0, 0, 0, 14, 0x92}, 5, voiceIndex, 0},
        {"EA fine up", {0, 0, 0, 14, 0xA3}, 3, volume, 43},
        {"EA stops at 64", {0, 0, 0, 14, 0xAF}, 1, volume, 64, [](SongPlayer&) { ch().volume = 60; }},
        {"EB fine down", {0, 0, 0, 14, 0xB3}, 3, volume, 37},
        {"EB from memory", {0, 0, 0, 14, 0xB0}, 1, volume, 35, [](SongPlayer&) { ch().fineVolumeSlideMemory = 5; }},
        {"EC before its tick", {0, 0, 0, 14, 0xC2}, 2, volume, 40},
        {"EC cuts", {0, 0, 0, 14, 0xC2}, 3, volume, 0},
    };
    // clang-format on
    for (const EffectCase& c : cases) runCase(c);
}

// Unlike effect A, the 0x6n and 0x7n slides also run on tick 0: three ticks of 0x62 give 40 - 3 *
// 2 = 34, while 0x82 acts once and gives 38. Set volume is the byte less 0x10, up to 0x50 for 64.
// Panning slides work the same way, 128 - 3 * 3 = 119, but the channel value may leave the range:
// 1 - 3 stays -2 there and reaches the voice as 0. The portamento nibble counts 16 times, so 0xF1
// is speed 16 and moves 16 * 4 = 64 per later tick.
TEST(Effects, VolumeColumn) {
    // A table laid out by hand.
    // clang-format off
    const EffectCase cases[] = {
        {"0x10", {0, 0, 0x10}, 1, volume, 0},
        {"0x30", {0, 0, 0x30}, 1, volume, 32},
        {"0x50", {0, 0, 0x50}, 1, volume, 64},
        {"0x51 does nothing", {0, 0, 0x51}, 3, volume, 40},
        {"0x0F does nothing", {0, 0, 0x0F}, 3, volume, 40},
        {"0x6n slides down every tick", {0, 0, 0x62}, 3, volume, 34},
        {"0x6n stops at 0", {0, 0, 0x6F}, 4, volume, 0},
        {"0x7n slides up every tick", {0, 0, 0x72}, 3, volume, 46},
        {"0x7n stops at 64", {0, 0, 0x7F}, 3, volume, 64},
        {"0x8n once", {0, 0, 0x82}, 3, volume, 38},
        {"0x9n once", {0, 0, 0x92}, 3, volume, 42},
        {"0xAn vibrato speed", {0, 0, 0xA5}, 1, [](SongPlayer&) { return int(ch().vibratoSpeed); }, 5},
        {"0xBn vibrato depth", {0, 0, 0xB7}, 1, [](SongPlayer&) { return int(ch().vibratoDepth); }, 7},
        {"0xBn vibrates on later ticks", {0, 0, 0xBF}, 3, periodOffset, -44,
         [](SongPlayer&) { ch().vibratoSpeed = 4; }},
        {"0xBn advances", {0, 0, 0xBF}, 3, vibratoPosition, 8,
         [](SongPlayer&) { ch().vibratoSpeed = 4; }},
        {"0xCn panning", {0, 0, 0xC4}, 1, panning, 64},
        {"0xDn left every tick", {0, 0, 0xD3}, 3, panning, 119},
        {"0xDn without limit", {0, 0, 0xD3}, 1, panning, -2, [](SongPlayer&) { ch().panning = 1; }},
        {"0xDn reaches the voice clamped", {0, 0, 0xD3}, 1, [](SongPlayer&) { return ch().voice->panning; }, 0,
         [](SongPlayer&) { ch().panning = 1; }},
        {"0xEn right every tick", {0, 0, 0xE3}, 3, panning, 137},
        {"0xFn jumps to the new pitch", {61, 0, 0xF4}, 1, period, 3840},
        {"0xFn does not restart", {61, 0, 0xF4}, 1, voiceIndex, 0},
        {"0xFn speed", {61, 0, 0xF4}, 1, [](SongPlayer&) { return int(ch().portamentoSpeed); }, 64},
        {"0xF0 keeps the speed", {61, 0, 0xF0}, 1, [](SongPlayer&) { return int(ch().portamentoSpeed); }, 9,
         [](SongPlayer&) { ch().portamentoSpeed = 9; }},
        {"0xFn slides towards the target", {0, 0, 0xF1}, 3, period, 4608 - 2 * 64,
         [](SongPlayer&) { ch().notePeriod = 3840; }},
        {"0x2n with a note and instrument", {49, 1, 0x20}, 1, volume, 16},
    };
    // clang-format on
    for (const EffectCase& c : cases) runCase(c);
}

TEST(Effects, EnvelopePosition) {
    XmSong song =
        testSong(1, {testPattern(4, 1, {{0, 0, {49, 1}}, {1, 0, {0, 0, 0, 21, 5}}, {2, 0, {0, 0, 0, 21, 0x20}}})});
    // A straight line that loses 6.4 per tick, so each level below can be worked out: 32 at tick
    // 5, and 25.6, cut to 25, at tick 6.
    song.instruments[0].volumeEnvelope.points = {{0, 64}, {10, 0}};
    song.instruments[0].volumeEnvelope.on = true;
    SongPlayer player(song);
    player.row();
    player.ticks(1);
    EXPECT_EQ(ch().volumeEnvelope.level, 32);
    EXPECT_EQ(ch().volumeEnvelope.tick, 5);
    // The index of the point the envelope is heading for, here the last one.
    EXPECT_EQ(ch().volumeEnvelope.point, 1);
    player.ticks(1);
    EXPECT_EQ(ch().volumeEnvelope.level, 25);
    // Four ticks finish row 1; the fifth is tick 0 of row 2, which sets position 0x20 = 32, past
    // the last point at 10.
    player.ticks(5);
    EXPECT_EQ(ch().volumeEnvelope.level, 0);  // beyond the last point
    EXPECT_TRUE(ch().volumeEnvelope.done);

    // Without a volume envelope nothing moves.
    song.instruments[0].volumeEnvelope.on = false;
    // From here on ch() reads this player and no longer the one above. Its level of 64 is the full
    // level a note has without an envelope.
    SongPlayer plain(song);
    plain.row();
    plain.ticks(1);
    EXPECT_EQ(ch().volumeEnvelope.tick, 0);
    EXPECT_EQ(ch().volumeEnvelope.level, 64);
}

TEST(Effects, NoteDelay) {
    // Row 1 delays note 60 by two ticks. Its volume byte 0x20 means 16, which differs from the
    // sample's own 40, so the two can be told apart.
    SongPlayer player(testSong(1, {testPattern(4, 1, {{0, 0, {49, 1}}, {1, 0, {61, 1, 0x20, 14, 0xD2}}})}));
    player.row();
    // A value that neither the sample (40) nor the volume byte (16) would give, so any early reset
    // of the old note shows.
    ch().volume = 50;
    player.ticks(1);
    EXPECT_EQ(ch().period, 4608);  // the old note holds
    EXPECT_EQ(ch().volume, 50);
    EXPECT_EQ(ch().voice->index, 0);
    EXPECT_EQ(ch().note, 60);  // the new note is already taken
    player.ticks(1);
    EXPECT_EQ(ch().voice->index, 0);
    player.ticks(1);  // tick 2
    EXPECT_EQ(ch().period, 3840);
    EXPECT_EQ(ch().volume, 16);  // the volume byte is applied again after the reset
    EXPECT_EQ(ch().voice->index, 32);
    // Ticks 3 to 5: a second start would have moved the note back to voice 0.
    player.ticks(3);
    EXPECT_EQ(ch().voice->index, 32);
    EXPECT_EQ(ch().volume, 16);
}

TEST(Effects, NoteDelayZeroNeverStarts) {
    SongPlayer player(testSong(1, {testPattern(4, 1, {{0, 0, {49, 1}}, {1, 0, {61, 1, 0, 14, 0xD0}}})}));
    // Plays all six ticks of row 1. Had the note started on any of them, the period would be 3840
    // and the voice 32.
    player.rows(2);
    EXPECT_EQ(ch().period, 4608);
    EXPECT_EQ(ch().voice->index, 0);
}

TEST(Effects, TremoloOffsetStaysWhenItEnds) {
    SongPlayer player(testSong(1, {testPattern(4, 1, {{0, 0, {49, 1}}, {1, 0, {0, 0, 0, 7, 0x4F}}})}));
    // Row 1 ends with the tremolo offset at its limit: the sum of volume and offset may not pass
    // 64.
    player.rows(2);
    EXPECT_EQ(ch().volumeOffset, 24);  // limited to 64 - 40
    // Tick 0 of the empty row 2: the last offset is folded into the volume, 40 + 24 = 64, and then
    // cleared, so the channel stays louder after the effect.
    player.ticks(1);
    EXPECT_EQ(ch().volume, 64);
    EXPECT_EQ(ch().volumeOffset, 0);
}

TEST(Effects, SampleOffsetWithoutNoteWaitsForTheNextNote) {
    SongPlayer player(testSong(1, {testPattern(4, 1, {{0, 0, {49, 1}}, {1, 0, {0, 0, 0, 9, 0x03}}, {2, 0, {49, 1}}})}));
    // The offset 3 * 256 = 768 is only noted on the sounding voice, whose position does not jump.
    player.rows(2);
    EXPECT_EQ(ch().voice->index, 0);
    EXPECT_EQ(ch().voice->startOffset, 768u);
    EXPECT_EQ(ch().voice->positionInt, 0);
    // Row 2 has a note but no offset effect, yet its new voice begins at the noted 768.
    player.ticks(1);
    EXPECT_EQ(ch().voice->index, 32);
    EXPECT_EQ(ch().voice->positionInt, 768);
}

// Key-off cuts a note without volume envelope at once; with one it releases the sustain and
// the fadeout begins. An instrument beside the key-off resets the note first.
TEST(Effects, KeyOff) {
    // The note starts in row 0 and is released in row 2. The pattern is 32 rows long so that the
    // long fade below ends before row 0 comes round and starts the note again.
    XmSong song = testSong(1, {testPattern(32, 1, {{0, 0, {49, 1}}, {2, 0, {97}}})});
    {
        SongPlayer player(song);
        player.rows(2);
        // 79 is what the voice gets for channel volume 40 at full global volume.
        EXPECT_EQ(ch().voice->volume, 79);
        player.ticks(1);
        EXPECT_EQ(ch().keyOff, 1);
        EXPECT_EQ(ch().voice->volume, 0);
        EXPECT_EQ(ch().voice->targetLeft, 0);
    }
    // A reference into song, so the players built in the blocks below see the changed instrument.
    XmEnvelope& env = song.instruments[0].volumeEnvelope;
    env.points = {{0, 64}, {2, 48}, {10, 0}};
    env.on = env.sustainOn = true;
    // An index into points, not a tick: the envelope holds at the second point, tick 2, level 48.
    env.sustain = 1;
    // Each tick after key-off takes twice this, 2048, from a fade level that starts at 65536.
    song.instruments[0].fadeout = 1024;
    {
        SongPlayer player(song);
        player.rows(2);
        // Twelve ticks have passed, but the sustain point still holds the envelope at tick 2.
        EXPECT_EQ(ch().volumeEnvelope.level, 48);
        EXPECT_EQ(ch().volumeEnvelope.tick, 2);
        EXPECT_EQ(ch().fadeLevel, 65536);
        // The key-off tick still reads level 48 and only then moves on to tick 3. The fade has
        // already taken its first step.
        player.ticks(1);
        EXPECT_EQ(ch().volumeEnvelope.level, 48);
        EXPECT_EQ(ch().volumeEnvelope.tick, 3);  // released
        EXPECT_EQ(ch().fadeLevel, 65536 - 2048);
        player.ticks(2);
        // After the sustain point the line falls by 48 / 8 = 6 per tick, so two more ticks give 42
        // and then 36.
        EXPECT_EQ(ch().volumeEnvelope.level, 36);
        EXPECT_EQ(ch().fadeLevel, 65536 - 3 * 2048);
        // The fade needs 65536 / 2048 = 32 ticks in all, far fewer than ten rows hold.
        player.rows(10);
        EXPECT_EQ(ch().fadeLevel, 0);
        EXPECT_EQ(ch().voice->volume, 0);
    }
    // With one channel the cell index equals the row, so this puts instrument 1 beside the key-off
    // in row 2.
    song.patterns[0].cells[2] = {97, 1};
    {
        SongPlayer player(song);
        player.rows(2);
        // Moved away from the sample's 40 so that the reset by the instrument number can be seen.
        ch().volume = 10;
        player.ticks(1);
        EXPECT_EQ(ch().volume, 40);
        EXPECT_EQ(ch().keyOff, 1);
        // The envelope starts over at its first point, and since the key is already off, the fade
        // takes its first step from full on the same tick.
        EXPECT_EQ(ch().volumeEnvelope.level, 64);
        EXPECT_EQ(ch().volumeEnvelope.tick, 1);
        EXPECT_EQ(ch().fadeLevel, 65536 - 2048);
    }
}

TEST(Effects, InstrumentWithoutNoteResetsVolumeOnly) {
    SongPlayer player(testSong(1, {testPattern(4, 1, {{0, 0, {49, 1}}, {1, 0, {0, 1}}})}));
    player.row();
    // Any value but 40 would do; the instrument number must bring back the sample's own volume.
    ch().volume = 5;
    player.ticks(1);
    EXPECT_EQ(ch().volume, 40);
    EXPECT_EQ(ch().voice->index, 0);  // no new start
}

// Every row sends the volume of every channel, so a global volume change reaches all voices.
TEST(Effects, GlobalVolumeReachesEveryChannelAtTheRow) {
    // Channel 1 sets the global volume to 32, half of 64, in row 1. Channel 0 has no effect there,
    // and its voice volume was sent before channel 1 was handled.
    SongPlayer player(
        testSong(2, {testPattern(4, 2, {{0, 0, {49, 1}}, {0, 1, {49, 1}}, {1, 1, {0, 0, 0, 16, 0x20}}})}));
    player.row();
    EXPECT_EQ(player.channel(0).voice->volume, 79);
    player.ticks(1);
    EXPECT_EQ(player.channel(1).voice->volume, 39);
    player.ticks(5);
    // Still the volume sent at the start of row 1, although the global volume has been 32 since
    // that tick.
    EXPECT_EQ(player.channel(0).voice->volume, 79);  // later ticks send nothing here
    // Tick 0 of row 2 sends every channel again, and channel 0 now gets the halved volume.
    player.ticks(1);
    EXPECT_EQ(player.channel(0).voice->volume, 39);
}

// Unknown instruments and unmapped keys play the empty sample, which the mixer stops at once.
TEST(Effects, UnresolvedSamplesPlayEmptySample) {
    // Channel 0 asks for instrument 9, which the song lacks. Channel 1 first plays a good note as
    // the counterpart, then note 49, whose key is broken below.
    XmSong song = testSong(2, {testPattern(4, 2, {{0, 0, {49, 9}}, {0, 1, {49, 1}}, {1, 1, {50, 1}}})});
    // The keymap counts notes from 0, so entry 49 belongs to cell note 50. XM sample slots run
    // from 0 to 15, so 16 names none.
    song.instruments[0].keymap[49] = 16;
    SongPlayer player(song);
    player.ticks(1);
    // Compared by address: one shared empty sample stands for everything that cannot be resolved,
    // so the voice still has a sample to point to.
    EXPECT_EQ(player.channel(0).voice->sample, &emptySample);
    EXPECT_NE(player.channel(1).voice->sample, &emptySample);
    player.row();
    player.ticks(1);
    EXPECT_EQ(player.channel(1).voice->sample, &emptySample);
    // Now the slot number is in range but its sample is null, a different way to the same result.
    // The loaded module is edited directly, and restart plays it again from row 0.
    player.module().instruments[0].keymap[49] = 3;  // a slot beyond the instrument's one sample
    player.module().instruments[0].samples[3] = nullptr;
    player.restart();
    player.rows(1);
    player.ticks(1);
    EXPECT_EQ(player.channel(1).voice->sample, &emptySample);
}
