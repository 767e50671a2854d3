// Stream semantics over byte images, the registration of the five operations and the
// wrappers the engine reads through.
#include "base/platform.h"
#include "music/module_source.h"
#include "music/music_control.h"

#include <gtest/gtest.h>

#include <array>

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
    const Case cases[] = {
        {0, 3, 0, 3}, {1, 2, 1, 3},   {2, 0, 2, 5},  {2, -2, 2, 3},         {0, 9, 0, 5},  {4, 7, 1, 5},
        {3, 1, 7, 3}, {3, -1, -1, 3}, {3, -9, 1, 0}, {3, 0x7FFFFFFF, 1, 5}, {0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        seekImageStream(s.stream, c.from, 0);
        seekImageStream(s.stream, c.offset, c.whence);
        EXPECT_EQ(tellImageStream(s.stream), c.expected) << c.from << " " << c.offset << " " << int(c.whence);
    }
}

TEST(ModuleSource, EmbeddedSongByIdentifierOnly) {
    StreamGuard song{openPlatformStream(songResourceId)};
    EXPECT_EQ(song.stream->size, static_cast<int32_t>(embeddedSongSize));
    EXPECT_EQ(song.stream->data, embeddedSong);
    for (ResourceName other : {ResourceName(103), ResourceName("102"), ResourceName("XM")}) {
        StreamGuard empty{openPlatformStream(other)};
        unsigned char b;
        EXPECT_EQ(readImageStream(&b, 1, empty.stream), 0);
        EXPECT_EQ(tellImageStream(empty.stream), 0);
    }
}

TEST(ModuleSource, RegistrationIsAllOrNothing) {
    usePlatformSong();
    EXPECT_TRUE(streamCallbacksRegistered());
    setStreamCallbacks(openPlatformStream, closeImageStream, readImageStream, nullptr, tellImageStream);
    EXPECT_FALSE(streamCallbacksRegistered());
    EXPECT_EQ(registeredOpen(songResourceId), nullptr);

    // The wrappers on a null stream.
    usePlatformSong();
    unsigned char b = 9;
    EXPECT_EQ(registeredRead(&b, 1, nullptr), 0);
    registeredSeek(nullptr, 3, 0);
    EXPECT_EQ(registeredTell(nullptr), 0);
    registeredClose(nullptr);
}

TEST(ModuleSource, MemorySongReadsTheBufferForAnyName) {
    useMemorySong(bytes, sizeof bytes);
    ResourceStream* s = registeredOpen("anything");
    ASSERT_NE(s, nullptr);
    std::array<unsigned char, 5> out{};
    EXPECT_EQ(registeredRead(out.data(), 5, s), 5);
    EXPECT_EQ(out[4], 5);
    registeredClose(s);
    useMemorySong(nullptr, 0);
    s = registeredOpen(songResourceId);
    EXPECT_EQ(registeredRead(out.data(), 5, s), 0);
    registeredClose(s);
}

}  // namespace
