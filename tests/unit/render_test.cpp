// Player and mixer together through the offline block renderer: the same song always gives
// the same PCM, for the show's song and for a song that runs every effect on both tables.
#include "music/module_source.h"
#include "music/offline_render.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "tests/unit/every_effect_song.h"
#include "tools/common/example_song.h"
#include "tools/common/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> render(const std::vector<uint8_t>& file, int64_t frames) {
    useMemorySong(file.data(), file.size());
    Module* module = loadModule("song");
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
    useMemorySong(file.data(), file.size());
    Module* module = loadModule("song");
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

// Four channels cycling through every effect number and volume-column kind, with a note every
// third row, on instruments with envelopes, auto-vibrato and every loop kind.
XmSong everyEffectSong(bool linear) {
    XmSong song;
    song.channels = 4;
    song.flags = linear ? 1 : 0;
    song.restartPosition = 1;

    XmSample saw;
    saw.sixteenBit = true;
    for (int i = 0; i < 2000; ++i) saw.frames.push_back(static_cast<int16_t>((i % 100) * 600 - 30000));
    saw.loopType = 2;
    saw.loopStart = 500;
    saw.loopLength = 700;
    saw.relativeNote = 3;
    saw.finetune = -40;
    XmSample square;
    for (int i = 0; i < 3000; ++i) square.frames.push_back(static_cast<int16_t>((i / 40) % 2 ? 20000 : -20000));
    square.volume = 50;
    square.panning = 30;
    XmSample sine = square;
    sine.frames.clear();
    for (int i = 0; i < 64; ++i)
        sine.frames.push_back(static_cast<int16_t>(std::lround(std::sin(i * 0.0981748) * 25000)));
    sine.loopType = 1;
    sine.loopLength = 64;
    sine.finetune = 50;

    XmInstrument lead;
    lead.samples = {saw, square};
    for (int n = 48; n < 96; ++n) lead.keymap[static_cast<size_t>(n)] = 1;
    lead.volumeEnvelope.points = {{0, 10}, {4, 64}, {10, 40}, {16, 50}, {30, 0}};
    lead.volumeEnvelope.on = lead.volumeEnvelope.sustainOn = lead.volumeEnvelope.loopOn = true;
    lead.volumeEnvelope.sustain = 3;
    lead.volumeEnvelope.loopStart = 1;
    lead.volumeEnvelope.loopEnd = 2;
    lead.panningEnvelope.points = {{0, 0}, {8, 64}, {20, 32}};
    lead.panningEnvelope.on = true;
    lead.vibratoType = 0;
    lead.vibratoSweep = 8;
    lead.vibratoDepth = 10;
    lead.vibratoRate = 20;
    lead.fadeout = 800;
    XmInstrument pad;
    pad.samples = {sine};
    pad.vibratoType = 2;
    pad.vibratoDepth = 4;
    pad.vibratoRate = 7;
    song.instruments = {lead, pad};

    const uint8_t parameters[] = {0x37, 0x12, 0xA5, 0x40, 0x03, 0xF1, 0x86};
    const uint8_t volumes[] = {0, 0x30, 0x62, 0x75, 0x83, 0x94, 0xA6, 0xB4, 0xC8, 0xD2, 0xE3, 0xF2, 0x45, 0};
    int k = 0;
    for (int p = 0; p < 3; ++p) {
        XmPattern pattern;
        pattern.rows = 48;
        pattern.cells.resize(static_cast<size_t>(pattern.rows * song.channels));
        for (int row = 0; row < pattern.rows; ++row) {
            for (int c = 0; c < song.channels; ++c, ++k) {
                XmCell& cell = pattern.cells[static_cast<size_t>(row * song.channels + c)];
                const int effect = k % 36;
                // Flow effects would cut the song short; they get their own rows below.
                if (effect != 11 && effect != 13 && effect != 15) {
                    cell.effect = static_cast<uint8_t>(effect);
                    cell.parameter = effect == 14 ? static_cast<uint8_t>((k / 36 % 16) << 4 | (k % 5))
                                                  : parameters[k % sizeof parameters];
                }
                cell.volume = volumes[k % sizeof volumes];
                if ((row + c) % 3 == 0) {
                    cell.note = static_cast<uint8_t>(30 + (k * 7) % 50);
                    cell.instrument = static_cast<uint8_t>(1 + (k / 3) % 2);
                }
                if ((row + c) % 11 == 10) cell.note = 97;
            }
        }
        song.patterns.push_back(pattern);
    }
    song.patterns[0].cells[10 * 4 + 1] = {0, 0, 0, 15, 0x04};
    song.patterns[0].cells[20 * 4 + 2] = {0, 0, 0, 15, 0x90};
    song.patterns[1].cells[40 * 4 + 0] = {0, 0, 0, 13, 0x10};
    song.patterns[2].cells[30 * 4 + 3] = {0, 0, 0, 11, 0x01};
    song.orders = {0, 1, 2, 1};
    return song;
}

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
    EXPECT_EQ(hashOf(render(writeXm(everyEffectSong(true)), 12 * 44100)), "529200:660b06acd3d2e6d6") << "every effect, linear";
    EXPECT_EQ(hashOf(render(writeXm(everyEffectSong(false)), 12 * 44100)), "529200:756345a825192816") << "every effect, Amiga";
    EXPECT_EQ(hashOf(renderPass(writeXm(exampleSong()))), "1693440:da614494b3ecc8bb") << "example song, one pass";
}
