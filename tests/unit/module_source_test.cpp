// Stream semantics over byte images, the registration of the five operations, the wrappers the
// show's loads read through and loading by name.
#include "base/platform.h"
#include "music/module_source.h"
#include "music/xm_loader.h"
#include "playback/song_source.h"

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

// The show's path (registered operations, by name) and the caller's buffer load the same song.
TEST(ModuleSource, LoadByNameReadsTheRegisteredSong) {
    usePlatformSong();
    Module* byName = loadModule(songResourceId);
    Module* fromBytes = loadModuleBytes(embeddedSong, embeddedSongSize);
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(byName->songLength, fromBytes->songLength);
    EXPECT_EQ(std::memcmp(byName->orderTable, fromBytes->orderTable, sizeof byName->orderTable), 0);
    EXPECT_EQ(std::memcmp(byName->name, fromBytes->name, sizeof byName->name), 0);
    EXPECT_EQ(loadModule(103), nullptr);  // an empty stream
    freeModule(byName);
    freeModule(fromBytes);
}

}  // namespace
