// The loader's records from fixture files, and its limits on malformed input.
#include "music/envelope.h"
#include "music/envelope.h"
#include "tests/unit/module_fixture.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

constexpr size_t firstPattern = 336;  // 60 + the header size the writer uses

XmSong headerSong() {
    XmSong song;
    song.channels = 4;
    song.orders = {0, 2, 1};
    song.restartPosition = 1;
    song.flags = 1;
    song.speed = 5;
    song.bpm = 140;
    song.patterns.resize(2);
    song.patterns[1].rows = 32;
    song.instruments = {instrumentWith({sampleOf({1, 2, 3})}), instrumentWith({})};
    return song;
}

TEST(XmLoader, HeaderAndUnstoredPatterns) {
    ModulePtr m = loadSong(headerSong());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->songLength, 3);
    EXPECT_EQ(m->restartPosition, 1);
    EXPECT_EQ(m->channelCount, 4);
    EXPECT_EQ(m->flags, 1);
    EXPECT_EQ(m->defaultSpeed, 5);
    EXPECT_EQ(m->defaultBpm, 140);
    EXPECT_EQ(m->orderTable[1], 2);
    EXPECT_EQ(m->usedPatterns, 3);
    EXPECT_EQ(m->patternCount, 3);
    EXPECT_EQ(m->instrumentCount, 2);
    EXPECT_EQ(m->initialGlobalVolume, 64);
    EXPECT_EQ(m->patterns[1].rows, 32);
    // Pattern 2 is named by the order table but not stored: 64 empty rows, without cells.
    EXPECT_EQ(m->patterns[2].rows, 64);
    EXPECT_EQ(m->patterns[2].cells, nullptr);
}

TEST(XmLoader, PackedAndUnpackedCells) {
    XmSong song = songWith({instrumentWith({sampleOf({1})})});
    XmPattern packed;
    packed.rows = 3;
    packed.cells.resize(6);
    packed.cells[0] = {49, 1, 0x40, 15, 6};  // every field: written as five plain bytes
    packed.cells[1] = {97, 0, 0, 0, 0};      // key-off
    packed.cells[2] = {0, 200, 0, 0, 0};     // no such instrument
    packed.cells[3] = {0, 0, 0, 12, 0x20};
    packed.cells[4] = {98, 0, 0, 0, 0};  // beyond the note range
    XmPattern unpacked;
    unpacked.rows = 2;
    unpacked.unpacked = true;
    unpacked.cells = {{0, 2, 0x10, 1, 2}, {}, {}, {96, 128, 0, 0, 0}};
    XmPattern empty;
    empty.rows = 20;
    empty.storeEmpty = true;
    song.patterns = {packed, unpacked, empty};
    song.orders = {0, 1, 2};

    ModulePtr m = loadSong(song);
    ASSERT_TRUE(m);
    const PatternCell* c = m->patterns[0].cells;
    auto same = [](const PatternCell& a, PatternCell b) {
        return a.note == b.note && a.instrument == b.instrument && a.volume == b.volume && a.effect == b.effect &&
               a.parameter == b.parameter;
    };
    EXPECT_TRUE(same(c[0], {49, 1, 0x40, 15, 6}));
    EXPECT_TRUE(same(c[1], {255, 0, 0, 0, 0}));
    EXPECT_TRUE(same(c[2], {0, 0, 0, 0, 0}));
    EXPECT_TRUE(same(c[3], {0, 0, 0, 12, 0x20}));
    EXPECT_TRUE(same(c[4], {0, 0, 0, 0, 0}));
    const PatternCell* u = m->patterns[1].cells;
    EXPECT_TRUE(same(u[0], {0, 2, 0x10, 1, 2}));
    EXPECT_TRUE(same(u[3], {96, 128, 0, 0, 0}));
    EXPECT_EQ(m->patterns[2].rows, 20);
    EXPECT_EQ(m->patterns[2].cells, nullptr);  // no data: its rows play as empty ones
    // The instrument after the patterns is found: the stream position survived all three kinds.
    ASSERT_EQ(m->instruments[0].sampleCount, 1);
    EXPECT_EQ(m->instruments[0].samples[0]->data[0], 1);
}

TEST(XmLoader, DeltaDecodingAndGuardFrames) {
    XmSample eight = sampleOf({0x1000, 0x2000, 0x1000}, false);
    eight.name = "eight";
    XmSample sixteen = sampleOf({1, -32768, 32767, -1, 0});
    const std::vector<uint8_t> bytes = writeXm(songWith({instrumentWith({eight, sixteen})}));
    // The stored 8-bit deltas, right after the two sample headers.
    const size_t data = nameOffset(bytes, "eight") - 18 + 80;
    EXPECT_EQ(bytes[data], 0x10);
    EXPECT_EQ(bytes[data + 1], 0x10);
    EXPECT_EQ(bytes[data + 2], 0xF0);

    ModulePtr m = loadBytes(bytes);
    ASSERT_TRUE(m);
    const Sample& a = *m->instruments[0].samples[0];
    ASSERT_EQ(a.length, 3u);
    EXPECT_EQ(a.data[0], 0x1000);
    EXPECT_EQ(a.data[1], 0x2000);
    EXPECT_EQ(a.data[2], 0x1000);
    EXPECT_EQ(a.loopType, SampleLoop::none);
    EXPECT_EQ(a.loopStart, 0u);
    EXPECT_EQ(a.loopLength, 3u);
    for (int k = 3; k < 3 + 8; ++k) EXPECT_EQ(a.data[k], 0) << k;
    const Sample& b = *m->instruments[0].samples[1];
    ASSERT_EQ(b.length, 5u);
    const int16_t expected[] = {1, -32768, 32767, -1, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(b.data[k], expected[k]) << k;
    EXPECT_EQ(m->instruments[0].samples[2], &emptySample);
}

TEST(XmLoader, LoopKindsAndTheirGuardFrames) {
    struct Case {
        uint8_t fileBits;
        uint32_t loopLength;
        SampleLoop loopType;
        uint32_t loopStart, length;
        int16_t guard, next;  // the two frames after the loop end
    };
    // Frames 10 ... 60; a loop from frame 2 over 3 frames ends at frame 5.
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {1, 3, SampleLoop::forward, 2, 3, 30, 40},   // forward: the guards repeat the loop's first frames
        {1, 2, SampleLoop::forward, 2, 2, 30, 40},
        {1, 1, SampleLoop::forward, 2, 1, 30, 30},   // a loop of one frame repeats that frame
        {2, 3, SampleLoop::pingPong, 2, 3, 50, 40},  // ping-pong: the guards mirror the loop's last frames
        {2, 2, SampleLoop::pingPong, 2, 2, 40, 30},
        {2, 1, SampleLoop::pingPong, 2, 1, 30, 30},
        {3, 3, SampleLoop::pingPong, 2, 3, 50, 40},  // both bits: ping-pong
        {1, 0, SampleLoop::none, 0, 6, 0, 0},        // a loop of length 0 is no loop
        {0, 3, SampleLoop::none, 0, 6, 0, 0},        // no loop bits: the whole sample, whatever the loop fields say
    };
    // clang-format on
    for (const Case& c : cases) {
        XmSample s = sampleOf({10, 20, 30, 40, 50, 60});
        s.loopType = c.fileBits;
        s.loopStart = 2;
        s.loopLength = c.loopLength;
        ModulePtr m = loadSong(songWith({instrumentWith({s})}));
        ASSERT_TRUE(m);
        const Sample& r = *m->instruments[0].samples[0];
        EXPECT_EQ(r.loopType, c.loopType) << int(c.fileBits);
        EXPECT_EQ(r.loopStart, c.loopStart) << int(c.fileBits);
        EXPECT_EQ(r.loopLength, c.length) << int(c.fileBits);
        EXPECT_EQ(r.data[r.loopStart + r.loopLength], c.guard) << int(c.fileBits);
        EXPECT_EQ(r.data[r.loopStart + r.loopLength + 1], c.next) << int(c.fileBits) << " " << c.loopLength;
        EXPECT_EQ(r.data[-1], 0) << int(c.fileBits);  // the guard before the first frame
    }
}

TEST(XmLoader, SixteenBitByteCountsBecomeFrames) {
    XmSample s = sampleOf({100, 200, 300, 400, 500, 600});
    s.name = "halves";
    s.loopType = 1;
    s.loopStart = 1;
    s.loopLength = 2;
    std::vector<uint8_t> bytes = writeXm(songWith({instrumentWith({s})}));
    const size_t header = nameOffset(bytes, "halves") - 18;
    put32(bytes, header, 10);     // 5 frames
    put32(bytes, header + 4, 3);  // loop start 1 frame
    put32(bytes, header + 8, 5);  // loop length 2 frames
    ModulePtr m = loadBytes(bytes);
    ASSERT_TRUE(m);
    const Sample& r = *m->instruments[0].samples[0];
    EXPECT_EQ(r.length, 5u);
    EXPECT_EQ(r.loopStart, 1u);
    EXPECT_EQ(r.loopLength, 2u);
    EXPECT_EQ(r.data[2], 300);
    EXPECT_EQ(r.data[3], 200);  // forward guards after the loop end, over the frames it never reaches
    EXPECT_EQ(r.data[4], 300);
}

TEST(XmLoader, InstrumentHeaderSizesAndEmptyInstruments) {
    XmInstrument big = instrumentWith({sampleOf({7, 8})});
    big.headerSize = 243;
    XmInstrument small33 = instrumentWith({});
    small33.headerSize = 33;
    XmInstrument small29 = instrumentWith({});
    small29.headerSize = 29;
    XmInstrument last = instrumentWith({sampleOf({-5, 5, 9})});
    last.keymap[10] = 3;
    ModulePtr m = loadSong(songWith({big, small33, small29, last}));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->instrumentCount, 4);
    EXPECT_EQ(m->instruments[0].samples[0]->data[1], 8);
    for (int i : {1, 2}) {
        EXPECT_EQ(m->instruments[i].sampleCount, 0);
        for (const Sample* slot : m->instruments[i].samples) EXPECT_EQ(slot, &emptySample);
    }
    EXPECT_EQ(m->instruments[3].keymap[10], 3);
    ASSERT_EQ(m->instruments[3].samples[0]->length, 3u);
    EXPECT_EQ(m->instruments[3].samples[0]->data[2], 9);
}

TEST(XmLoader, EnvelopeFieldsAndTheirLimits) {
    XmInstrument in = instrumentWith({sampleOf({1})});
    in.volumeEnvelope.points = {{0, 64}};
    in.volumeEnvelope.on = true;  // one point: off
    in.panningEnvelope.points = {{0, 32}, {5, 0}, {9, 64}};
    in.panningEnvelope.on = true;
    in.panningEnvelope.pointCount = 14;
    in.panningEnvelope.sustain = 20;
    in.panningEnvelope.loopStart = 1;
    in.panningEnvelope.loopEnd = 30;
    in.fadeout = 300;
    in.vibratoType = 2;
    in.vibratoRate = 9;
    ModulePtr m = loadSong(songWith({in}));
    ASSERT_TRUE(m);
    const Instrument& r = m->instruments[0];
    EXPECT_EQ(r.volumeEnvelope.count, 1);
    EXPECT_EQ(r.volumeEnvelope.type, 0);
    EXPECT_EQ(r.panningEnvelope.type, 1);
    EXPECT_EQ(r.panningEnvelope.count, 12);
    EXPECT_EQ(r.panningEnvelope.sustain, 19);  // inside the record's points; past the used ones it holds nothing
    EXPECT_EQ(r.panningEnvelope.loopStart, 1);
    EXPECT_EQ(r.panningEnvelope.loopEnd, 19);  // never reached: no loop
    EXPECT_EQ(r.panningEnvelope.points[2].tick, 9);
    EXPECT_EQ(r.panningEnvelope.points[2].level, 64);
    EXPECT_EQ(r.fadeout, 600);
    EXPECT_EQ(r.vibratoType, 2);
    EXPECT_EQ(r.vibratoRate, 9);
}

// A loop end at or past the point count is never reached: the loaded envelope plays to its last
// point and holds there, as the file says, instead of looping at the last point.
TEST(XmLoader, EnvelopeLoopEndBeyondPointsLoopsNothing) {
    for (uint8_t loopEnd : {3, 7}) {
        XmInstrument in = instrumentWith({sampleOf({1})});
        in.volumeEnvelope.points = {{0, 0}, {2, 64}, {4, 0}};
        in.volumeEnvelope.on = in.volumeEnvelope.loopOn = true;
        in.volumeEnvelope.loopEnd = loopEnd;
        ModulePtr m = loadSong(songWith({in}));
        ASSERT_TRUE(m);
        EnvelopeCursor c{};
        c.level = 64;
        std::vector<int> levels;
        for (int i = 0; i < 8; ++i) {
            if (!c.done) stepEnvelope(c, m->instruments[0].volumeEnvelope, false);
            levels.push_back(c.level);
        }
        EXPECT_EQ(levels, (std::vector<int>{0, 32, 64, 32, 0, 0, 0, 0})) << int{loopEnd};
        EXPECT_TRUE(c.done);
    }
}

TEST(XmLoader, RefusesWhatIsNoModule) {
    std::vector<uint8_t> good = writeXm(songWith({}));
    ASSERT_TRUE(loadBytes(good));
    std::vector<uint8_t> wrongSignature = good;
    wrongSignature[16] = 'X';  // the trailing blank
    EXPECT_FALSE(loadBytes(wrongSignature));
    EXPECT_FALSE(loadBytes({good.begin(), good.begin() + 16}));
    EXPECT_FALSE(loadBytes({}));

    XmInstrument crowded;
    crowded.samples.resize(17, sampleOf({1}));
    EXPECT_FALSE(loadSong(songWith({instrumentWith({sampleOf({1})}), crowded})));
    crowded.samples.resize(16);
    EXPECT_TRUE(loadSong(songWith({crowded})));
}

TEST(XmLoader, HeaderFieldsOutsideThePlayersRange) {
    XmSong song = songWith({instrumentWith({sampleOf({1})})});
    song.orders = {0, 0};
    const std::vector<uint8_t> base = writeXm(song);
    struct Case {
        size_t offset;
        uint16_t value;
        bool loads;
        int16_t Module::*field;
        int16_t expected;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {68, 0, false, nullptr, 0},
        {68, 33, false, nullptr, 0},
        {68, 32, true, &Module::channelCount, 32},
        {64, 300, true, &Module::songLength, 256},
        {64, 0, true, &Module::songLength, 1},
        {66, 1, true, &Module::restartPosition, 1},
        {66, 2, true, &Module::restartPosition, 0},  // outside a song of length 2
        {78, 0, true, &Module::defaultBpm, 32},
        {78, 31, true, &Module::defaultBpm, 32},
        {78, 255, true, &Module::defaultBpm, 255},
        {72, 200, true, &Module::instrumentCount, 128},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = base;
        put16(bytes, c.offset, c.value);
        ModulePtr m = loadBytes(bytes);
        ASSERT_EQ(static_cast<bool>(m), c.loads) << c.offset << " = " << c.value;
        if (m) {
            EXPECT_EQ((*m).*c.field, c.expected) << c.offset << " = " << c.value;
        }
    }
}

TEST(XmLoader, SampleFieldsBeyondTheData) {
    XmSample s = sampleOf({1, 2, 3, 4, 5, 6, 7, 8}, false);
    s.name = "bounds";
    s.loopType = 2;
    s.loopStart = 2;
    s.loopLength = 4;
    const std::vector<uint8_t> base = writeXm(songWith({instrumentWith({s})}));
    const size_t header = nameOffset(base, "bounds") - 18;
    struct Case {
        uint32_t length, loopStart, loopLength;
        uint32_t expectLength, expectStart, expectLoop;
        SampleLoop expectType;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0x7FFFFFFF, 2, 4, 8, 2, 4, SampleLoop::pingPong},  // longer than the file: what the file holds
        {8, 2, 0xFFFFFFF0, 8, 2, 6, SampleLoop::pingPong},  // loop past the end: cut at the end
        {8, 9, 4, 8, 0, 8, SampleLoop::none},               // loop starting past the end: no loop
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 8, 0, 8, SampleLoop::none},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = base;
        put32(bytes, header, c.length);
        put32(bytes, header + 4, c.loopStart);
        put32(bytes, header + 8, c.loopLength);
        ModulePtr m = loadBytes(bytes);
        ASSERT_TRUE(m);
        const Sample& r = *m->instruments[0].samples[0];
        EXPECT_EQ(r.length, c.expectLength) << c.length;
        EXPECT_EQ(r.loopStart, c.expectStart) << c.length;
        EXPECT_EQ(r.loopLength, c.expectLoop) << c.length;
        EXPECT_EQ(r.loopType, c.expectType) << c.length;
    }
}

TEST(XmLoader, PatternSizesFromTheFile) {
    XmPattern padded;
    padded.rows = 2;
    padded.cells = {{1, 1, 0, 0, 0}, {}, {}, {2, 0, 0, 0, 0}};
    XmPattern second;
    second.rows = 1;
    second.cells = {{3, 0, 0, 0, 0}, {}};
    XmSong song = songWith({instrumentWith({sampleOf({42})})});
    song.patterns = {padded, second};
    std::vector<uint8_t> bytes = writeXm(song);

    // Declared data longer than its cells: the next pattern starts after the declared data.
    const uint16_t packed = static_cast<uint16_t>(bytes[firstPattern + 7] | bytes[firstPattern + 8] << 8);
    std::vector<uint8_t> longer = bytes;
    longer.insert(longer.begin() + firstPattern + 9 + packed, {0xFF, 0xFF, 0xFF});
    put16(longer, firstPattern + 7, static_cast<uint16_t>(packed + 3));
    ModulePtr m = loadBytes(longer);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->patterns[0].cells[3].note, 2);
    EXPECT_EQ(m->patterns[1].cells[0].note, 3);
    EXPECT_EQ(m->instruments[0].samples[0]->data[0], 42);

    // Row counts: beyond the format's 256 are cut; without data a pattern has no cells.
    for (auto [rows, expected] : {std::pair{1000, 256}, std::pair{0, 0}}) {
        std::vector<uint8_t> changed = bytes;
        put16(changed, firstPattern + 5, static_cast<uint16_t>(rows));
        put16(changed, firstPattern + 7, 0);
        changed.erase(changed.begin() + firstPattern + 9, changed.begin() + firstPattern + 9 + packed);
        ModulePtr r = loadBytes(changed);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->patterns[0].rows, expected);
        EXPECT_EQ(r->patterns[0].cells, nullptr);
        EXPECT_EQ(r->patterns[1].cells[0].note, 3);
    }
}

// Every truncation and every single-byte change of a small module loads or is refused
// without touching memory outside its buffers (checked by the sanitizers).
TEST(XmLoader, DamagedFilesAreSafe) {
    XmSong song = headerSong();
    song.patterns[0].rows = 8;
    song.patterns[0].cells.resize(8 * 4, XmCell{49, 1, 0x30, 4, 0x11});
    XmSample looped = sampleOf({5, 6, 7, 8, 9, 10}, false);
    looped.loopType = 2;
    looped.loopStart = 1;
    looped.loopLength = 4;
    XmInstrument in = instrumentWith({looped, sampleOf({-3, 3})});
    in.volumeEnvelope.points = {{0, 64}, {4, 10}};
    in.volumeEnvelope.on = true;
    song.instruments.push_back(in);
    const std::vector<uint8_t> bytes = writeXm(song);
    ASSERT_TRUE(loadBytes(bytes));
    for (size_t n = 0; n < bytes.size(); ++n) {
        ModulePtr m = loadBytes({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)});
        if (n < 17) {
            EXPECT_FALSE(m) << n;
        }
    }
    for (size_t i = 17; i < bytes.size(); ++i) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            std::vector<uint8_t> changed = bytes;
            changed[i] = value;
            loadBytes(changed);
        }
    }
}

}  // namespace
