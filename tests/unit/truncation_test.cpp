// Files cut short: every prefix of the show's song and of the every-effect song is either refused
// with a reason or loads, says where it ended, and renders a second of music. Every byte of every
// header is a cut point; inside pattern and sample data a stride, plus the bytes around each edge.
#include "music/offline_render.h"
#include "music/xm_loader.h"
#include "tests/support/every_effect_song.h"
#include "tests/unit/module_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace zx;

namespace {

// A stretch of the file and what the loader is reading there.
struct Region {
    size_t begin, end;
    LoadPart part;
    int pattern = -1, instrument = 0, sample = 0;
    bool everyByte;  // headers: cut at every byte; data: at a stride
};

uint32_t le(const std::vector<uint8_t>& f, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | f[at + static_cast<size_t>(i)];
    return v;
}

// The file's layout, walked independently of the loader (for well-formed files only).
std::vector<Region> layout(const std::vector<uint8_t>& f) {
    std::vector<Region> regions;
    size_t at = 60 + le(f, 60, 4);
    regions.push_back({0, at, LoadPart::moduleHeader, -1, 0, 0, true});
    for (int p = 0; p < static_cast<int>(le(f, 70, 2)); ++p) {
        const size_t packed = le(f, at + 7, 2);
        regions.push_back({at, at + 9, LoadPart::pattern, p, 0, 0, true});
        regions.push_back({at + 9, at + 9 + packed, LoadPart::pattern, p, 0, 0, false});
        at += 9 + packed;
    }
    for (int i = 1; i <= static_cast<int>(le(f, 72, 2)); ++i) {
        const size_t headerEnd = at + le(f, at, 4);
        const int samples = static_cast<int>(le(f, at + 27, 2));
        regions.push_back({at, headerEnd, LoadPart::instrumentHeader, -1, i, 0, true});
        at = headerEnd;
        std::vector<size_t> dataBytes;
        for (int s = 1; s <= samples; ++s, at += 40) {
            regions.push_back({at, at + 40, LoadPart::sampleHeader, -1, i, s, true});
            dataBytes.push_back(le(f, at, 4));
        }
        for (int s = 1; s <= samples; ++s) {
            const size_t bytes = dataBytes[static_cast<size_t>(s - 1)];
            regions.push_back({at, at + bytes, LoadPart::sampleData, -1, i, s, false});
            at += bytes;
        }
    }
    EXPECT_EQ(at, f.size()) << "the walk must cover the file";
    return regions;
}

std::set<size_t> cutPoints(const std::vector<Region>& regions, size_t stride) {
    std::set<size_t> cuts;
    for (const Region& r : regions) {
        for (size_t at = r.begin; at < r.end; at += r.everyByte ? 1 : stride) cuts.insert(at);
        for (size_t edge : {r.begin, r.end})
            for (size_t at = edge > 2 ? edge - 2 : 0; at <= edge + 2; ++at) cuts.insert(at);
    }
    return cuts;
}

const Region* regionAt(const std::vector<Region>& regions, size_t at) {
    for (const Region& r : regions)
        if (at >= r.begin && at < r.end) return &r;
    return nullptr;
}

void checkEveryPrefix(const std::vector<uint8_t>& file, const char* name) {
    const std::vector<Region> regions = layout(file);
    std::vector<int16_t> second(2 * 44100);
    int loaded = 0, refused = 0;
    for (size_t length : cutPoints(regions, 97)) {
        if (length > file.size()) continue;
        SCOPED_TRACE(std::string(name) + ", first " + std::to_string(length) + " bytes");
        const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        LoadReport report;
        ModulePtr module = loadBytes(prefix, &report);
        const Region* missing = regionAt(regions, length);
        if (!module) {
            ++refused;
            ASSERT_NE(report.refusal, nullptr);
            // Only a cut header can make these files unacceptable.
            EXPECT_EQ(report.endedIn, LoadPart::moduleHeader);
            continue;
        }
        ++loaded;
        EXPECT_EQ(report.refusal, nullptr);
        EXPECT_EQ(report.endedIn, missing ? missing->part : LoadPart::none);
        if (missing && missing->part == LoadPart::pattern) {
            EXPECT_EQ(report.pattern, missing->pattern);
        }
        if (missing && missing->instrument > 0) {
            EXPECT_EQ(report.instrument, missing->instrument);
            EXPECT_EQ(report.sample, missing->sample);
        }
        Engine engine;
        ASSERT_TRUE(beginOfflineRender(engine, module.get()));
        renderFrames(engine, second.data(), 44100);
    }
    // The signature alone is not enough; a file cut after its header and order table loads.
    EXPECT_GT(refused, 17);
    EXPECT_GT(loaded, 1000);
}

}  // namespace

TEST(Truncation, EveryPrefixOfTheShowSong) {
    std::ifstream in(ZARNEX_SONG_FILE, std::ios::binary);
    ASSERT_TRUE(in) << ZARNEX_SONG_FILE;
    checkEveryPrefix({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, "song");
}

TEST(Truncation, EveryPrefixOfTheEveryEffectSong) { checkEveryPrefix(writeXm(everyEffectSong(true)), "every effect"); }

TEST(Truncation, RefusalsSayWhy) {
    const std::vector<uint8_t> whole = writeXm(songWith({}));
    std::vector<uint8_t> text(whole.size(), 'x');
    LoadReport report;
    EXPECT_FALSE(loadBytes(text, &report));
    EXPECT_STREQ(report.refusal, "it does not start with the module signature");

    std::vector<uint8_t> noChannels = whole;
    put32(noChannels, 68, 0);
    EXPECT_FALSE(loadBytes(noChannels, &report));
    EXPECT_STREQ(report.refusal, "its channel count is not 1 to 32");
    EXPECT_EQ(report.endedIn, LoadPart::none);

    XmInstrument many;
    for (int s = 0; s < 17; ++s) many.samples.push_back(sampleOf({1, 2}));
    EXPECT_FALSE(loadSong(songWith({instrumentWith({sampleOf({1})}), many}), &report));
    EXPECT_STREQ(report.refusal, "an instrument has more than 16 samples");
    EXPECT_EQ(report.instrument, 2);

    EXPECT_TRUE(loadBytes(whole, &report));
    EXPECT_EQ(report.refusal, nullptr);
    EXPECT_EQ(report.endedIn, LoadPart::none);
}
