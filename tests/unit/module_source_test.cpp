// Stream semantics over byte images, and the program's song as the platform hands it over.
#include "base/platform.h"
#include "music/module_source.h"
#include "music/xm_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace zx;

extern const unsigned char embeddedSong[];
extern const std::size_t embeddedSongSize;

namespace {

const unsigned char bytes[] = {1, 2, 3, 4, 5};

struct StreamGuard {
    ResourceStream* stream;
    ~StreamGuard() { closeImageStream(stream); }
};

TEST(ModuleSource, ReadStopsAtTheEnd) {
    StreamGuard s{newResourceStream(bytes, sizeof bytes)};
    std::array<unsigned char, 8> out{};
    EXPECT_EQ(readImageStream(out.data(), 3, s.stream), 3);
    EXPECT_EQ(readImageStream(out.data(), 8, s.stream), 2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(readImageStream(out.data(), 8, s.stream), 0);
    EXPECT_EQ(tellImageStream(s.stream), 5);
    EXPECT_EQ(readImageStream(out.data(), -4, s.stream), 0);
    EXPECT_EQ(tellImageStream(s.stream), 5);
}

TEST(ModuleSource, SeekKindsAndLimits) {
    StreamGuard s{newResourceStream(bytes, sizeof bytes)};
    struct Case {
        int32_t from;
        int32_t offset;
        int8_t whence;
        int32_t expected;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0, 3, 0, 3}, {1, 2, 1, 3},   {2, 0, 2, 5},  {2, -2, 2, 3},         {0, 9, 0, 5},  {4, 7, 1, 5},
        {3, 1, 7, 3}, {3, -1, -1, 3}, {3, -9, 1, 0}, {3, 0x7FFFFFFF, 1, 5}, {0, -1, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        seekImageStream(s.stream, c.from, 0);
        seekImageStream(s.stream, c.offset, c.whence);
        EXPECT_EQ(tellImageStream(s.stream), c.expected) << c.from << " " << c.offset << " " << int(c.whence);
    }
}

// The song as bytes: the linked-in image itself, which the loader takes as it is.
TEST(SongBytes, TheLinkedSongLoadsFromMemory) {
    const ByteSpan song = songBytes();
    EXPECT_EQ(song.data, embeddedSong);
    EXPECT_EQ(song.size, embeddedSongSize);
    Module* module = loadModuleBytes(song.data, song.size);
    ASSERT_NE(module, nullptr);
    freeModule(module);
}

}  // namespace
