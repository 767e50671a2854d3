// Writes the fuzzers' seed modules (kept in tests/fuzz/corpus/): small songs that reach every
// part of the loader and player. Usage: fuzz_corpus_writer DIRECTORY
#include "tests/support/example_song.h"
#include "tools/common/xm_writer.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Builds a deterministic sawtooth-like sample, so repeated runs give the same frames. The inner
// term runs from -128 to 127, so the scaled value stays within -25600 to 25400 and fits int16_t: k
// = 0 gives -25600, k = 1 gives -6200, k = 3 wraps to -18600.
XmSample wave(int frames, bool sixteenBit, uint8_t loopType, uint32_t loopStart, uint32_t loopLength) {
    XmSample s;
    s.sixteenBit = sixteenBit;
    for (int k = 0; k < frames; ++k) s.frames.push_back(static_cast<int16_t>(((k * 97) % 256 - 128) * 200));
    s.loopType = loopType;
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    return s;
}

XmInstrument instrument(XmSample sample) {
    XmInstrument in;
    in.samples.push_back(sample);
    return in;
}

// Cells are stored row by row, rows * channels of them. The callback is a plain function pointer,
// so the lambdas passed here cannot capture anything.
XmPattern pattern(int rows, int channels, XmCell (*cell)(int row, int channel)) {
    XmPattern p;
    p.rows = rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < channels; ++c) p.cells.push_back(cell(r, c));
    return p;
}

XmSong tiny() {
    XmSong song;
    song.channels = 1;
    song.orders = {0};
    // One note on row 0 and three blank rows; the 16-frame sample loops over its whole length.
    song.patterns = {pattern(4, 1, [](int r, int) { return r == 0 ? XmCell{49, 1, 0, 0, 0} : XmCell{}; })};
    song.instruments = {instrument(wave(16, false, 1, 0, 16))};
    return song;
}

// Every effect number and a spread of volume-column bytes, with envelopes on both sides.
XmSong effects(bool linear) {
    XmSong song;
    song.channels = 2;
    song.flags = linear ? 1 : 0;
    song.orders = {0, 1};
    song.restartPosition = 1;
    song.patterns = {pattern(64, 2,
                             [](int r, int c) {
                                 // Rows divisible by 3 take notes 30 to 93; of the rest, those
                                 // with r % 7 == 1 (1, 8, 22, ...) take 97, the XM key-off.
                                 return XmCell{static_cast<uint8_t>(r % 3 == 0   ? 30 + r
                                                                    : r % 7 == 1 ? 97
                                                                                 : 0),
                                               static_cast<uint8_t>(r % 5 == 0 ? 1 + c : 0),
                                               static_cast<uint8_t>(c ? 0x10 + (r * 13) % 0xF0 : 0),
                                               static_cast<uint8_t>((r + 36 * c) % 36),
                                               static_cast<uint8_t>((r * 37 + c * 11) & 0xFF)};
                             }),
                     pattern(16, 2, [](int r, int c) {
                         // Effect 14 holds its sub-command in the parameter's high nibble: 16 rows
                         // give each channel all sixteen. Row 3 of channel 1 gives 0x43.
                         return XmCell{static_cast<uint8_t>(r % 4 == 0 ? 60 : 0), 2, 0, 14,
                                       static_cast<uint8_t>(((r + c) % 16) << 4 | (r % 4))};
                     })};
    XmInstrument a = instrument(wave(300, true, 2, 40, 200));
    a.volumeEnvelope = {{{0, 64}, {8, 20}, {16, 50}, {40, 0}}, 1, 1, 2, true, true, true};
    a.panningEnvelope = {{{0, 0}, {10, 64}, {20, 32}}, 1, 0, 2, true, true, true};
    a.fadeout = 2000;
    a.vibratoType = 1;
    a.vibratoDepth = 8;
    a.vibratoRate = 40;
    a.vibratoSweep = 4;
    XmInstrument b = instrument(wave(64, false, 1, 8, 8));
    b.samples.push_back(wave(33, true, 0, 0, 0));
    // Index 1 is the 16-bit sample appended just above; the other keys keep their default mapping.
    for (int k = 40; k < 96; ++k) b.keymap[k] = 1;
    b.vibratoType = 3;
    b.vibratoDepth = 15;
    b.vibratoRate = 255;
    song.instruments = {a, b};
    return song;
}

// Header sizes, stored and unstored patterns, empty and unpacked patterns.
XmSong layouts() {
    XmSong song;
    song.channels = 3;
    // Order 3 lies past the three patterns stored below, which are numbered 0 to 2.
    song.orders = {0, 3, 1, 2};
    song.restartPosition = 2;
    XmPattern empty;
    empty.rows = 32;
    empty.storeEmpty = true;
    XmPattern unpacked = pattern(8, 3, [](int r, int c) {
        // Effect 15 sets the speed below 32 and the tempo from 32 up, so 3 is a speed and row 4's
        // 40 a tempo.
        return XmCell{static_cast<uint8_t>(r * 5 % 97), static_cast<uint8_t>(c + 1), 0x40, 15,
                      static_cast<uint8_t>(r == 4 ? 40 : 3)};
    });
    unpacked.unpacked = true;
    song.patterns = {pattern(2, 3,
                             [](int, int c) {
                                 return XmCell{49, static_cast<uint8_t>(c + 1), 0, 0, 0};
                             }),
                     empty, unpacked};
    // The two small instruments have no sample; only the third, played by the last channel, has
    // one.
    XmInstrument small29, small33, big = instrument(wave(20, false, 2, 5, 10));
    small29.headerSize = 29;
    small33.headerSize = 33;
    big.headerSize = 243;
    song.instruments = {small29, small33, big};
    return song;
}

bool save(const std::string& path, const XmSong& song) {
    const std::vector<uint8_t> bytes = writeXm(song);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data and can fail itself, so it counts too. It stands first so that
    // a short write still closes the file.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_corpus_writer DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The && chain stops at the first failure, leaving files already written in place. The
    // directory must exist, since fopen does not create it.
    const bool ok = save(dir + "/tiny.xm", tiny()) && save(dir + "/effects_linear.xm", effects(true)) &&
                    save(dir + "/effects_amiga.xm", effects(false)) && save(dir + "/layouts.xm", layouts()) &&
                    save(dir + "/example.xm", exampleSong(4, 1));
    if (!ok) std::fprintf(stderr, "fuzz_corpus_writer: cannot write to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
