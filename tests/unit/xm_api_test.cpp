// The engine's C interface as a program meets it: bad arguments, refused files, the song's facts,
// players side by side, passes, exact seeks and the float output.
#include "zarnex/xm.h"

#include "music/offline_render.h"
#include "music/xm_loader.h"
#include "tests/support/example_song.h"
#include "tools/common/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace zx;

namespace {

// Several expected values below are worked out by hand for this rate: 882 frames for a tick at 125
// BPM, 5292 for a row at speed 6, 66150 for 1.5 seconds and 1323 for 30 ms. Changing it means
// working those out again.
constexpr int rate = 44100;

// With these two deleters the handles are the owners of what the C interface creates, so a test
// that leaves early through an ASSERT still frees its songs and players. The tests declare the
// song's handle before the handles of its players; locals are destroyed in reverse order, so the
// players go first.
struct SongFree {
    void operator()(zx_song* s) const { zx_song_free(s); }
};
struct PlayerFree {
    void operator()(zx_player* p) const { zx_player_free(p); }
};
using SongHandle = std::unique_ptr<zx_song, SongFree>;
using PlayerHandle = std::unique_ptr<zx_player, PlayerFree>;

// Opened in binary mode so that no byte is translated on the way in. A file that can't be opened
// gives an empty vector rather than an error here; the failure then shows in the test, since an
// empty buffer is refused as a song.
std::vector<uint8_t> showSongFile() {
    std::ifstream in(ZARNEX_SONG_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses EXPECT, not ASSERT, because gtest's ASSERT returns from the function without a value and so
// only works in functions returning void; the other helpers that return something do the same.
// Several callers pass a temporary vector and use the song after it is gone, so these tests also
// rely on a loaded song not needing its file's bytes any more.
SongHandle load(const std::vector<uint8_t>& bytes) {
    zx_song* song = nullptr;
    EXPECT_EQ(zx_song_load(bytes.data(), bytes.size(), &song, nullptr), ZX_OK);
    return SongHandle(song);
}

// Sets the pass count every time, so a test that makes its player here does not depend on the
// count a new player starts with. The song is only borrowed, and the caller's handle has to
// outlive the returned player.
PlayerHandle player(const zx_song* song, int passes = 1, int at = rate) {
    zx_player* p = nullptr;
    EXPECT_EQ(zx_player_new(song, at, &p), ZX_OK);
    EXPECT_EQ(zx_player_set_passes(p, passes), ZX_OK);
    return PlayerHandle(p);
}

// frames frames in chunks of chunk frames; stops early where the song ends.
std::vector<int16_t> render(zx_player* p, size_t frames, size_t chunk = 4096) {
    // Samples are interleaved left and right, so every size in shorts is twice the frame count.
    // The result holds 2 * frames shorts, or fewer if the player ended on the way.
    std::vector<int16_t> pcm;
    std::vector<int16_t> block(2 * chunk);
    // With frames 0 the loop does not run and the player is not called at all, which tests that
    // render a difference of two positions count on.
    while (pcm.size() < 2 * frames) {
        size_t n = 0;
        // The last request is cut to what is still wanted, so the player is not moved past the
        // frame asked for. For 44100 frames in chunks of 4096 that is ten full blocks (40960
        // frames) and one of 3140. Callers go on rendering from exactly that frame.
        EXPECT_EQ(zx_player_render_s16(p, block.data(), std::min(chunk, frames - pcm.size() / 2), &n), ZX_OK);
        pcm.insert(pcm.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(2 * n));
        // Only a block of no frames stops the loop; a short one is kept and followed by another
        // call. n is set to 0 anew each round, so a call that reports nothing ends the loop
        // instead of spinning.
        if (n == 0) break;
    }
    return pcm;
}

TEST(XmApi, NullAndBadArgumentsAreErrors) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(4, 2));
    SongHandle song = load(bytes);
    PlayerHandle p = player(song.get());
    // These two are handed to the calls in the table that must fail, and are checked after it: a
    // refused load or player must leave no object behind.
    zx_song* s = nullptr;
    zx_player* made = nullptr;
    // Room for four stereo frames, which is what the ordinary render cases ask for. The oversized
    // cases pass the same buffers and must be turned down before anything is written to them.
    int16_t pcm[8];
    float samples[8];
    zx_song_info info;
    ASSERT_EQ(zx_song_get_info(song.get(), &info), ZX_OK);
    // Orders count from 0, so the number of orders is itself the first index past the list, and it
    // serves for both the order and the seek cases.
    const int orders = info.orders;
    zx_position position;
    int64_t frames;
    // All calls are made while the table is being filled, in the order written, and the loop
    // afterwards only compares. The size cases aim at wraparound: a stereo frame is 4 bytes in
    // shorts and 8 in floats, so with a 64-bit size_t SIZE_MAX / 4 + 1 is 2^62 frames, whose byte
    // count of 2^64 wraps to 0. A check made after multiplying would let it through.
    const struct {
        const char* call;
        int got;
        int expected;
    } cases[] = {
        {"load into null", zx_song_load(bytes.data(), bytes.size(), nullptr, nullptr), ZX_ERROR_NULL},
        {"load from null", zx_song_load(nullptr, 10, &s, nullptr), ZX_ERROR_NULL},
        {"info of null", zx_song_get_info(nullptr, &info), ZX_ERROR_NULL},
        {"info into null", zx_song_get_info(song.get(), nullptr), ZX_ERROR_NULL},
        {"order of null", zx_song_order(nullptr, 0), ZX_ERROR_NULL},
        {"order -1", zx_song_order(song.get(), -1), ZX_ERROR_ARGUMENT},
        {"order past the list", zx_song_order(song.get(), orders), ZX_ERROR_ARGUMENT},
        {"rows of pattern 99", zx_song_pattern_rows(song.get(), 99), ZX_ERROR_ARGUMENT},
        {"pass of null", zx_song_pass_frames(nullptr, rate, &frames), ZX_ERROR_NULL},
        {"pass at 999 Hz", zx_song_pass_frames(song.get(), 999, &frames), ZX_ERROR_ARGUMENT},
        {"player of null", zx_player_new(nullptr, rate, &made), ZX_ERROR_NULL},
        {"player into null", zx_player_new(song.get(), rate, nullptr), ZX_ERROR_NULL},
        {"player at 999 Hz", zx_player_new(song.get(), 999, &made), ZX_ERROR_ARGUMENT},
        {"player at 192001 Hz", zx_player_new(song.get(), 192001, &made), ZX_ERROR_ARGUMENT},
        {"passes of null", zx_player_set_passes(nullptr, 1), ZX_ERROR_NULL},
        {"passes -1", zx_player_set_passes(p.get(), -1), ZX_ERROR_ARGUMENT},
        {"ended of null", zx_player_ended(nullptr), ZX_ERROR_NULL},
        {"render null", zx_player_render_s16(nullptr, pcm, 4, nullptr), ZX_ERROR_NULL},
        {"render into null", zx_player_render_s16(p.get(), nullptr, 4, nullptr), ZX_ERROR_NULL},
        {"render floats into null", zx_player_render_f32(p.get(), nullptr, 4, nullptr), ZX_ERROR_NULL},
        {"render floats of null", zx_player_render_f32(nullptr, samples, 4, nullptr), ZX_ERROR_NULL},
        {"seek order of null", zx_player_seek_order(nullptr, 0), ZX_ERROR_NULL},
        {"seek order past the list", zx_player_seek_order(p.get(), orders), ZX_ERROR_ARGUMENT},
        {"seek order -1", zx_player_seek_order(p.get(), -1), ZX_ERROR_ARGUMENT},
        {"seek frame -1", zx_player_seek_frame(p.get(), -1), ZX_ERROR_ARGUMENT},
        {"seek time NaN", zx_player_seek_time(p.get(), std::nan("")), ZX_ERROR_ARGUMENT},
        {"seek time -1", zx_player_seek_time(p.get(), -1.0), ZX_ERROR_ARGUMENT},
        {"seek time of null", zx_player_seek_time(nullptr, 1.0), ZX_ERROR_NULL},
        {"position of null", zx_player_position(nullptr, &position), ZX_ERROR_NULL},
        {"position into null", zx_player_position(p.get(), nullptr), ZX_ERROR_NULL},
        {"render more bytes than a size_t holds", zx_player_render_s16(p.get(), pcm, SIZE_MAX, nullptr),
         ZX_ERROR_ARGUMENT},
        {"render just too many shorts", zx_player_render_s16(p.get(), pcm, SIZE_MAX / 4 + 1, nullptr),
         ZX_ERROR_ARGUMENT},
        {"render just too many floats", zx_player_render_f32(p.get(), samples, SIZE_MAX / 8 + 1, nullptr),
         ZX_ERROR_ARGUMENT},
        {"timing of null", zx_player_set_timing(nullptr, ZX_TIMING_EXACT), ZX_ERROR_NULL},
        {"timing 2", zx_player_set_timing(p.get(), 2), ZX_ERROR_ARGUMENT},
        {"probe of null", zx_song_probe(nullptr, 10, nullptr, nullptr), ZX_ERROR_NULL},
    };
    // EXPECT keeps going after a mismatch, so one run lists every wrong case by its call text.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.call;
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(made, nullptr);
    // Freeing null has to do nothing, as with free(). The handles don't exercise this, because
    // unique_ptr does not call its deleter for a null pointer.
    zx_song_free(nullptr);
    zx_player_free(nullptr);
    // A number that is no status still gets a readable text, so a caller can print the result
    // without checking it first.
    EXPECT_STREQ(zx_status_text(-99), "unknown status");
    EXPECT_STREQ(zx_status_text(ZX_ERROR_REFUSED), "not an XM module the engine accepts");
}

TEST(XmApi, VersionAndProbe) {
    EXPECT_EQ(zx_version(), static_cast<unsigned>(ZX_VERSION));
    EXPECT_GE(ZX_VERSION_MAJOR, 1);
    const std::vector<uint8_t> song = showSongFile();
    // An XM title has 20 characters, plus one for the terminator. Both outputs start as "x" so
    // that a probe that leaves them alone is told apart from one that fills the title and resets
    // the reason to null.
    char title[21] = "x";
    const char* reason = "x";
    EXPECT_EQ(zx_song_probe(song.data(), song.size(), title, &reason), ZX_OK);
    EXPECT_STREQ(title, "Zarnex");
    EXPECT_EQ(reason, nullptr);
    // sizeof counts the terminator too, so 13 bytes are probed.
    const char text[] = "not a module";
    EXPECT_EQ(zx_song_probe(text, sizeof text, title, &reason), ZX_ERROR_REFUSED);
    // The buffer still holds "Zarnex" from the probe before, so this shows that a refused file
    // clears the title rather than leaving the last song's name standing.
    EXPECT_STREQ(title, "");
    EXPECT_STREQ(reason, "it does not start with the module signature");
}

// The header's speed is a 16-bit number without sign; it plays as what it says, bounded.
TEST(XmApi, HeaderSpeedIsUnsigned) {
    // Both values have the top bit set and would turn negative if read as signed 16-bit numbers:
    // 0xFF06 is 65286 or -250, 0xFFFF is 65535 or -1. The low byte of the first is an ordinary
    // speed of 6, so cutting the value to 8 bits would show in the speed check as well.
    for (int speed : {0xFF06, 0xFFFF}) {
        XmSong xm = exampleSong(2, 1);
        xm.speed = speed;
        SongHandle song = load(writeXm(xm));
        zx_song_info info{};
        ASSERT_EQ(zx_song_get_info(song.get(), &info), ZX_OK);
        EXPECT_EQ(info.speed, speed);
        int64_t frames = 0;
        EXPECT_EQ(zx_song_pass_frames(song.get(), rate, &frames), ZX_ERROR_ENDLESS) << "a row lasts hours";
        // Having no pass length does not stop the song from playing: a player still gives the full
        // second asked for, two shorts a frame.
        EXPECT_EQ(render(player(song.get()).get(), rate).size(), 2u * rate);
    }
}

TEST(XmApi, RefusedFilesSayWhy) {
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'x', 'm'};
    // Starts from a file the writer made, so the one byte changed next is the only reason to
    // refuse it.
    std::vector<uint8_t> noChannels = writeXm(exampleSong(4, 1));
    // The count is a 16-bit little-endian number at offset 68. The song has 4 channels, so its
    // high byte is 0 already and clearing the low byte makes the count 0.
    noChannels[68] = 0;  // the header's channel count
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"text", text, "it does not start with the module signature"},
        {"nothing", {}, "it does not start with the module signature"},
        {"no channels", noChannels, "its channel count is not 1 to 32"},
    };
    // The entry without bytes may pass a null pointer, since data() of an empty vector is allowed
    // to be null. With a size of 0 the expected answer is still the refusal with its reason, not
    // ZX_ERROR_NULL.
    for (const auto& c : cases) {
        // Starts as a non-null pointer that is not dereferenced, so the check for null below
        // proves that a refused load writes the output rather than leaving it untouched.
        zx_song* song = reinterpret_cast<zx_song*>(1);
        const char* reason = nullptr;
        EXPECT_EQ(zx_song_load(c.bytes.data(), c.bytes.size(), &song, &reason), ZX_ERROR_REFUSED) << c.what;
        EXPECT_EQ(song, nullptr) << c.what;
        EXPECT_STREQ(reason, c.reason) << c.what;
    }
}

TEST(XmApi, FactsOfTheShowSong) {
    SongHandle song = load(showSongFile());
    zx_song_info info{};
    ASSERT_EQ(zx_song_get_info(song.get(), &info), ZX_OK);
    EXPECT_STREQ(info.title, "Zarnex");
    EXPECT_STREQ(info.tracker, "Zarnex composer");
    EXPECT_EQ(info.format_version, 0x0104);
    EXPECT_EQ(info.channels, 8);
    EXPECT_EQ(info.orders, 18);
    EXPECT_EQ(info.restart_order, 2);
    EXPECT_EQ(info.truncated, ZX_PART_NONE);
    // 17 is the last of the 18 orders. That it plays pattern 17 is what lets the seek test further
    // down expect the same number for order and pattern.
    EXPECT_EQ(zx_song_order(song.get(), 17), 17);
    EXPECT_EQ(zx_song_pattern_rows(song.get(), 0), 64);
    int64_t frames = 0;
    ASSERT_EQ(zx_song_pass_frames(song.get(), rate, &frames), ZX_OK);
    // That is 136.8 seconds at 44100 Hz. The number belongs to this song file and must change with
    // it if the song's length does.
    EXPECT_EQ(frames, 6032880);
}

// What the interface renders is what the engine's offline renderer gives (whose golden hashes
// pin it), whatever the chunk sizes, and one pass is as long as the song says.
TEST(XmApi, RendersTheEnginesFramesAndOnePass) {
    const std::vector<uint8_t> bytes = showSongFile();
    SongHandle song = load(bytes);
    // This path goes around the C interface and has no handle, so the module is freed by hand, and
    // only after the engine has rendered from it. The reference vector holds plain samples and
    // does not need the module afterwards.
    Module* module = loadModuleBytes(bytes.data(), bytes.size());
    ASSERT_NE(module, nullptr);
    Engine engine;
    ASSERT_TRUE(beginOfflineRender(engine, module, rate));
    std::vector<int16_t> reference(2 * 20 * rate);
    renderFrames(engine, reference.data(), 20 * rate);
    freeModule(module);

    PlayerHandle p = player(song.get());
    // The two chunk sizes cut the 882000 frames differently: 1000 divides them into 882 equal
    // blocks, while 777 leaves a last block of 105. Equal output means that nothing depends on
    // where a call happens to end.
    EXPECT_EQ(render(p.get(), 20 * rate, 1000), reference);
    PlayerHandle odd = player(song.get());
    EXPECT_EQ(render(odd.get(), 20 * rate, 777), reference);

    int64_t passFrames = 0;
    ASSERT_EQ(zx_song_pass_frames(song.get(), rate, &passFrames), ZX_OK);
    EXPECT_EQ(zx_player_ended(p.get()), 0);
    // The same player goes on from second 20. The ten million frames are only a ceiling above the
    // song's length; render stops when the player has no more, so the size of the result measures
    // what was left, 5150880 frames here.
    const std::vector<int16_t> rest = render(p.get(), 10'000'000);
    EXPECT_EQ(static_cast<int64_t>(rest.size() / 2) + 20 * rate, passFrames);
    EXPECT_EQ(zx_player_ended(p.get()), 1);
    // Both the samples and the count start at values that the call has to overwrite: after the end
    // it still succeeds, reports 0 frames and clears the buffer.
    int16_t pcm[4] = {1, 1, 1, 1};
    size_t n = 9;
    EXPECT_EQ(zx_player_render_s16(p.get(), pcm, 2, &n), ZX_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(pcm[3], 0);  // silence after the end
}

TEST(XmApi, PlayersSharingASongInterleavedEqualTheirSoloRenders) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(8, 2));
    SongHandle song = load(bytes);
    const std::vector<int16_t> solo = render(player(song.get()).get(), 3 * rate);
    // Made directly rather than through player(), so this one keeps the pass count that
    // zx_player_new gives it.
    zx_player* slower = nullptr;
    ASSERT_EQ(zx_player_new(song.get(), 22050, &slower), ZX_OK);
    PlayerHandle slow(slower);
    const std::vector<int16_t> soloSlow = render(slow.get(), 3 * 22050);
    // Back to the start after the solo render, so that the same player can give the same three
    // seconds again among the others. It checks the rewind along with the interleaving.
    ASSERT_EQ(zx_player_seek_frame(slow.get(), 0), ZX_OK);

    PlayerHandle a = player(song.get()), b = player(song.get());
    std::vector<int16_t> ra, rb, rs;
    // 126 blocks of 1050 frames are 132300, three seconds at 44100 Hz, and 126 of 525 are 66150,
    // three seconds at 22050 Hz. All three players thus cover the length of their solo renders
    // exactly.
    for (int block = 0; block < 126; ++block) {
        // The players take turns within each block, so state shared through the song by mistake
        // would leak from one into the next. The tuples carry pointers to the output vectors
        // because the tuples themselves are copied.
        for (auto [p, out, frames] :
             {std::tuple{a.get(), &ra, 1050}, std::tuple{b.get(), &rb, 1050}, std::tuple{slow.get(), &rs, 525}}) {
            const std::vector<int16_t> part = render(p, static_cast<size_t>(frames));
            out->insert(out->end(), part.begin(), part.end());
        }
    }
    EXPECT_EQ(ra, solo);
    EXPECT_EQ(rb, solo);
    EXPECT_EQ(rs, soloSlow);
}

// After a seek to a time, the frames are those of a render from the start from that frame on.
TEST(XmApi, SeekToATimeIsExact) {
    const std::vector<uint8_t> bytes = writeXm(exampleSong(8, 2));
    SongHandle song = load(bytes);
    int64_t passFrames = 0;
    ASSERT_EQ(zx_song_pass_frames(song.get(), rate, &passFrames), ZX_OK);
    // The reference runs two seconds past the pass. The farthest case starts 5000 frames after the
    // pass end and compares one second, 49100 frames beyond the pass, which still lies within it.
    const std::vector<int16_t> continuous = render(player(song.get(), ZX_FOREVER).get(), passFrames + 2 * rate);
    // A row at speed 6, 125 BPM is 5292 frames.
    const int64_t frames[] = {0, 5292 * 7, 5292 * 7 + 1234, 44100 * 3 + 17, passFrames - 10, passFrames + 5000};
    // The cases are the very start, the first frame of row 7, a frame inside that row's second
    // tick (1234 is 352 past the tick of 882), a time unrelated to rows, and positions just before
    // and after the song goes round. The one 10 frames before the end makes the compared second
    // run across it.
    for (int64_t frame : frames) {
        PlayerHandle p = player(song.get(), ZX_FOREVER);
        render(p.get(), 3000);  // where it stood before does not matter
        ASSERT_EQ(zx_player_seek_frame(p.get(), frame), ZX_OK);
        const std::vector<int16_t> after = render(p.get(), rate);
        // Frame numbers are doubled to index the interleaved samples.
        const std::vector<int16_t> expected(continuous.begin() + 2 * frame, continuous.begin() + 2 * (frame + rate));
        // Compared inside EXPECT_TRUE so that a failure prints the frame and not two vectors of
        // 88200 numbers.
        EXPECT_TRUE(after == expected) << "frame " << frame;
    }
    PlayerHandle p = player(song.get(), ZX_FOREVER);
    ASSERT_EQ(zx_player_seek_time(p.get(), 1.5), ZX_OK);
    zx_position at{};
    zx_player_position(p.get(), &at);
    EXPECT_EQ(at.frame, 66150);
    // A player of one pass, moved past its end, has ended.
    PlayerHandle once = player(song.get());
    // Seeking past the end is not an error for a player with a pass count; it succeeds and leaves
    // the player ended.
    ASSERT_EQ(zx_player_seek_frame(once.get(), passFrames + 5000), ZX_OK);
    EXPECT_EQ(zx_player_ended(once.get()), 1);
}

TEST(XmApi, SeekToAnOrderStartsItsFirstRowAndItsPass) {
    SongHandle song = load(showSongFile());
    int64_t passFrames = 0;
    ASSERT_EQ(zx_song_pass_frames(song.get(), rate, &passFrames), ZX_OK);
    PlayerHandle p = player(song.get());
    // Moves the player well into the song first, so that anything carried over from the old place
    // into the new one would upset the checks below.
    render(p.get(), 5 * rate);
    ASSERT_EQ(zx_player_seek_order(p.get(), 16), ZX_OK);
    // The position names the row heard last, so a few frames must be rendered before it speaks of
    // the order sought. Those 10 frames are then part of at.frame.
    render(p.get(), 10);
    zx_position at{};
    ASSERT_EQ(zx_player_position(p.get(), &at), ZX_OK);
    EXPECT_EQ(at.order, 16);
    EXPECT_EQ(at.pattern, 16);
    EXPECT_EQ(at.row, 0);
    // The time shown is where the order starts in a pass from the top.
    PlayerHandle fromStart = player(song.get());
    // at.frame - 10 is the number of frames before order 16 begins. A player moved there has last
    // heard order 15; one frame more and it has heard the first of order 16. The pair pins the
    // start of the order to the exact frame.
    for (const auto& [frame, order] : {std::pair{at.frame - 10, 15}, std::pair{at.frame - 9, 16}}) {
        ASSERT_EQ(zx_player_seek_frame(fromStart.get(), frame), ZX_OK);
        zx_position there{};
        zx_player_position(fromStart.get(), &there);
        EXPECT_EQ(there.order, order) << frame;
    }
    // The pass from here ends where the song's pass ends.
    const std::vector<int16_t> rest = render(p.get(), 10'000'000);
    EXPECT_EQ(at.frame + static_cast<int64_t>(rest.size() / 2), passFrames);
}

TEST(XmApi, PassesAndPosition) {
    XmSong xm = exampleSong(8, 2);
    xm.restartPosition = 0;  // the second pass is the first again
    SongHandle song = load(writeXm(xm));
    int64_t passFrames = 0;
    ASSERT_EQ(zx_song_pass_frames(song.get(), rate, &passFrames), ZX_OK);
    PlayerHandle twice = player(song.get(), 2);
    const std::vector<int16_t> pcm = render(twice.get(), 10'000'000);
    EXPECT_EQ(static_cast<int64_t>(pcm.size() / 2), 2 * passFrames);
    zx_position at{};
    zx_player_position(twice.get(), &at);
    zx_song_info info{};
    zx_song_get_info(song.get(), &info);
    // Passes count from 0, so 1 is the second. After the end the position stays on the last row
    // that was heard, row 63 of the last order, instead of going back to the top.
    EXPECT_EQ(at.pass, 1);
    EXPECT_EQ(at.order, info.orders - 1);
    EXPECT_EQ(at.row, 63);

    PlayerHandle p = player(song.get());
    render(p.get(), 5292 * 3 + 1);  // the first frame of row 3
    zx_player_position(p.get(), &at);
    EXPECT_EQ(at.order, 0);
    EXPECT_EQ(at.row, 3);
    EXPECT_EQ(at.pass, 0);
    // One frame into row 3 is 15877 frames, which at 44100 Hz is about 0.36 seconds; the time is
    // counted from the frames, not from the row.
    EXPECT_DOUBLE_EQ(at.seconds, (5292.0 * 3 + 1) / rate);
}

TEST(XmApi, FloatOutputIsTheShortOutputWithinRounding) {
    SongHandle song = load(showSongFile());
    PlayerHandle shorts = player(song.get()), floats = player(song.get());
    ASSERT_EQ(zx_player_seek_time(shorts.get(), 60), ZX_OK);
    ASSERT_EQ(zx_player_seek_time(floats.get(), 60), ZX_OK);
    // Five seconds, 220500 frames or 441000 samples in each format. Both players were moved to the
    // same second, so equal indexes are the same moment.
    const size_t frames = 5 * rate;
    std::vector<int16_t> s(2 * frames);
    std::vector<float> f(2 * frames);
    size_t n = 0;
    ASSERT_EQ(zx_player_render_s16(shorts.get(), s.data(), frames, &n), ZX_OK);
    ASSERT_EQ(zx_player_render_f32(floats.get(), f.data(), frames, &n), ZX_OK);
    ASSERT_EQ(n, frames);
    // Two silent outputs would agree trivially. At least one sample above 1000, about 3% of full
    // scale, shows that there was something to compare.
    bool audible = false;
    for (size_t i = 0; i < s.size(); ++i) {
        // A short step is 1/32768 of full scale, and rounding to the nearest step is off by half a
        // step at most. The ASSERT stops at the first sample that is out instead of reporting
        // thousands.
        ASSERT_LE(std::abs(f[i] * 32768.0f - s[i]), 0.5f) << i;
        ASSERT_LE(std::abs(f[i]), 1.0f);
        audible = audible || std::abs(s[i]) > 1000;
    }
    EXPECT_TRUE(audible);
}

// A song whose tempos are not a whole number of frames a tick at most rates.
XmSong oddTempoSong() {
    // A tick lasts 2.5 / BPM seconds, so at 97 BPM and 44100 Hz it is about 1136.6 frames. The
    // second pattern changes to 133 BPM on the way, so the fractions differ between the two parts.
    XmSong xm = exampleSong(8, 2);
    xm.bpm = 97;
    XmPattern& second = xm.patterns[1];
    // Gives the pattern a cell for every row and channel before one is written by index. Cells lie
    // row by row, so row 10, channel 0 is cell 80 with 8 channels.
    second.cells.resize(static_cast<size_t>(second.rows * xm.channels));
    second.cells[static_cast<size_t>(10 * xm.channels)].effect = 0x0F;
    // Effect 0x0F sets the tempo for a parameter of 32 or more and the speed below that, so 133 is
    // a tempo in BPM.
    second.cells[static_cast<size_t>(10 * xm.channels)].parameter = 133;
    return xm;
}

int64_t passFramesAt(const zx_song* song, int at) {
    int64_t frames = 0;
    EXPECT_EQ(zx_song_pass_frames(song, at, &frames), ZX_OK);
    return frames;
}

// Exact timing: a pass lasts the same at every rate, within a frame, and a player renders what
// the pass length says; the show's whole-frame ticks drop the fraction of a frame every tick.
TEST(XmApi, OnePassLastsTheSameAtEveryRate) {
    const std::vector<uint8_t> songs[] = {showSongFile(), writeXm(exampleSong(8, 2)), writeXm(oddTempoSong())};
    for (const std::vector<uint8_t>& bytes : songs) {
        SongHandle song = load(bytes);
        // The length at the highest rate has the smallest rounding error in seconds, so it serves
        // as the measure that the others are scaled from.
        const int64_t finest = passFramesAt(song.get(), ZX_RATE_MAX);
        for (int at : {1000, 8000, 11025, 22050, 32000, 44100, 48000, 96000, 192000}) {
            const double expected = static_cast<double>(finest) * at / ZX_RATE_MAX;
            // The allowance adds up two roundings: one frame at the rate tested, and one frame of
            // the finest length, which shrinks to at / ZX_RATE_MAX when scaled down.
            EXPECT_LE(std::abs(static_cast<double>(passFramesAt(song.get(), at)) - expected),
                      1.0 + at / double{ZX_RATE_MAX})
                << at << " Hz";
        }
    }
    SongHandle song = load(writeXm(oddTempoSong()));
    const int at = 8000;
    // This player's timing is left as it was created, and its length has to match what the song
    // reports for a pass. Only the other one is switched to whole ticks.
    PlayerHandle exact = player(song.get(), 1, at);
    PlayerHandle whole = player(song.get(), 1, at);
    ASSERT_EQ(zx_player_set_timing(whole.get(), ZX_TIMING_WHOLE_TICKS), ZX_OK);
    const int64_t exactFrames = static_cast<int64_t>(render(exact.get(), 10'000'000).size() / 2);
    const int64_t wholeFrames = static_cast<int64_t>(render(whole.get(), 10'000'000).size() / 2);
    EXPECT_EQ(exactFrames, passFramesAt(song.get(), at));
    // At 8000 Hz a tick at 97 BPM is 206.19 frames, and whole ticks drop the 0.19. The 74 rows of
    // 6 ticks before the tempo change lose about 82 frames that way, so 50 leaves room.
    EXPECT_LT(wholeFrames, exactFrames - 50);
}

// The same time lands on the same row at any rate.
TEST(XmApi, SeekToATimeLandsOnTheSameRowAtEveryRate) {
    SongHandle song = load(writeXm(oddTempoSong()));
    const double row = 6 * 2.5 / 97;  // seconds of a row at speed 6 before the tempo change
    const double rowAfter = 6 * 2.5 / 133;
    const double change = 74 * row;  // pattern 1, row 10
    // Each time lies in the middle of a row, at least 450 frames from its edges even at 8000 Hz,
    // so rounding the time to a frame can't move it to a neighbour. The points fall in both
    // patterns and on both sides of the tempo change.
    for (double seconds : {5.5 * row, 40.5 * row, 73.5 * row, change + 0.5 * rowAfter, change + 30.5 * rowAfter}) {
        zx_position first{};
        for (int at : {8000, 44100, 96000}) {
            PlayerHandle p = player(song.get(), 1, at);
            ASSERT_EQ(zx_player_seek_time(p.get(), seconds), ZX_OK);
            zx_position there{};
            ASSERT_EQ(zx_player_position(p.get(), &there), ZX_OK);
            // The first rate sets the row that the others are held to, so 8000 must stay at the
            // head of the list.
            if (at == 8000) first = there;
            EXPECT_EQ(there.order, first.order) << seconds << " s at " << at;
            EXPECT_EQ(there.row, first.row) << seconds << " s at " << at;
        }
    }
}

// A pass count changed at any moment, also within the block that holds the pass end or after
// the player ended, ends where that count would have from the start.
TEST(XmApi, PassCountTakesEffectAtAnyFrame) {
    // Cut down to a single order of 8 rows, because the loop below renders the song anew for
    // hundreds of frames. At speed 6 and 125 BPM a pass at 8000 Hz is 8 * 6 * 160 = 7680 frames.
    XmSong xm = exampleSong(2, 1);
    xm.orders = {0};
    xm.restartPosition = 0;
    xm.patterns[0].rows = 8;
    // The cell count has to follow the new row count, 8 rows of 2 channels.
    xm.patterns[0].cells.resize(8 * 2);
    SongHandle song = load(writeXm(xm));
    const int at = 8000;  // blocks of 160 frames
    const int64_t pass = passFramesAt(song.get(), at);
    // The single reference for all cases: whichever count a player ends up with, its output must
    // be a beginning of these two passes.
    const std::vector<int16_t> twice = render(player(song.get(), 2, at).get(), 10'000'000);
    ASSERT_EQ(static_cast<int64_t>(twice.size() / 2), 2 * pass);
    // The ranges are wider than a block of 160 frames where they reach 200 to a side, so a change
    // falls on every position within a block. In the first case the last frame is the pass end
    // itself, where the player has already ended and must start again for the second pass.
    const struct {
        const char* change;
        int before, after;
        int64_t firstFrame, lastFrame;  // frames rendered before the change
        bool toTheEnd;                  // the count ends at the end of pass two, else of pass one
    } cases[] = {
        {"1 to 2", 1, 2, pass - 200, pass, true},
        {"forever to 1", ZX_FOREVER, 1, pass - 200, pass + 200, false},
        {"forever to 2", ZX_FOREVER, 2, pass - 20, pass + 20, true},
    };
    for (const auto& c : cases) {
        for (int64_t k = c.firstFrame; k <= c.lastFrame; ++k) {
            PlayerHandle p = player(song.get(), c.before, at);
            std::vector<int16_t> pcm = render(p.get(), static_cast<size_t>(k));
            ASSERT_EQ(zx_player_set_passes(p.get(), c.after), ZX_OK);
            // A count lowered to 1 after the first pass is over can't take back what was played,
            // so the player ends where it stands: changed at pass + 100, the end is pass + 100.
            const int64_t end = c.toTheEnd ? 2 * pass : std::max(pass, k);
            // Asked before more is rendered, so the new count has to show in the ended state at
            // once and not only with the next block.
            EXPECT_EQ(zx_player_ended(p.get()), k >= end ? 1 : 0) << c.change << " at " << k;
            const std::vector<int16_t> rest = render(p.get(), 10'000'000);
            pcm.insert(pcm.end(), rest.begin(), rest.end());
            // Checked ahead of the comparison, which is given no end for the reference: a result
            // longer than two passes would make std::equal read past it.
            ASSERT_EQ(static_cast<int64_t>(pcm.size() / 2), end) << c.change << " at " << k;
            ASSERT_TRUE(std::equal(pcm.begin(), pcm.end(), twice.begin())) << c.change << " at " << k;
            EXPECT_EQ(zx_player_ended(p.get()), 1) << c.change << " at " << k;
        }
    }
}

// A seek renders its way there, so its distance is bounded: an endless player refuses a seek
// beyond the longest pass at once.
TEST(XmApi, SeeksFarAwayAreRefused) {
    SongHandle song = load(writeXm(exampleSong(2, 1)));
    PlayerHandle endless = player(song.get(), ZX_FOREVER);
    // The largest value also tests that the bound is applied without overflowing on the way.
    EXPECT_EQ(zx_player_seek_frame(endless.get(), INT64_MAX), ZX_ERROR_ARGUMENT);
    // ZX_LONGEST_PASS is in seconds; it is widened to 64 bits before the multiplication so that
    // the product does not overflow an int. One frame beyond the bound is already refused.
    EXPECT_EQ(zx_player_seek_frame(endless.get(), int64_t{ZX_LONGEST_PASS} * rate + 1), ZX_ERROR_ARGUMENT);
    EXPECT_EQ(zx_player_seek_time(endless.get(), 1e9), ZX_ERROR_ARGUMENT);
    PlayerHandle three = player(song.get(), 3);
    // With a pass count the bound grows to that many longest passes, and a seek to exactly that
    // distance is accepted. The short song is over long before, so the player has simply ended.
    EXPECT_EQ(zx_player_seek_frame(three.get(), 3 * int64_t{ZX_LONGEST_PASS} * rate), ZX_OK);
    EXPECT_EQ(zx_player_ended(three.get()), 1);
}

}  // namespace

namespace {

// Names, samples and cells as a program that draws the song reads them, from a file written by
// the project's XM writer; the speed and tempo of the row heard last.
TEST(XmApi, SongFactsAndTheTempoHeard) {
    XmSong xm = exampleSong(2, 1);
    xm.instruments.resize(2);
    // A control character inside and blanks at the end, neither of which should reach a program
    // that displays the name. It reads back as "lead ? synth".
    xm.instruments[0].name = "lead \x01 synth   ";
    xm.instruments[0].samples.resize(2);
    // The reference stays valid because this instrument's samples are not resized after this
    // point.
    XmSample& looped = xm.instruments[0].samples[1];
    looped.name = "pad";
    looped.frames.assign(1000, 100);
    // The loop runs from 200 up to 500 and so lies within the 1000 frames. Each field gets a value
    // of its own, two of them negative, so that mixed-up fields or a lost sign would show.
    looped.loopStart = 200;
    looped.loopLength = 300;
    looped.loopType = fileLoopPingPong;
    looped.volume = 40;
    looped.finetune = -16;
    looped.panning = 200;
    looped.relativeNote = -12;
    // An instrument without samples still counts as an instrument: it can be asked about and
    // reports 0 samples.
    xm.instruments[1].samples.clear();
    XmPattern& pattern = xm.patterns[0];
    pattern.cells.assign(static_cast<size_t>(pattern.rows * 2), XmCell{});
    // Cells are indexed by row * 2 + channel, so this one is row 3, channel 1, and the next is row
    // 5, channel 0. Both use effect 0x0F; parameter 3 is below 32 and sets the speed, 150 sets the
    // tempo.
    pattern.cells[2 * 3 + 1] = {fileNoteKeyOff, 0, 0x40, 0x0F, 3};  // row 3: speed 3
    pattern.cells[2 * 5] = {49, 1, 0x30, 0x0F, 150};                // row 5: tempo 150
    SongHandle song = load(writeXm(xm));

    // An instrument name in the file has 22 characters; one more is for the terminator.
    char name[23];
    // The interface counts instruments and samples from 1, as the cells of a pattern do, while the
    // vectors here start at 0: instrument 1 is instruments[0], and sample 2 is samples[1].
    ASSERT_EQ(zx_song_instrument_name(song.get(), 1, name), ZX_OK);
    EXPECT_STREQ(name, "lead ? synth");
    EXPECT_EQ(zx_song_instrument_samples(song.get(), 1), 2);
    EXPECT_EQ(zx_song_instrument_samples(song.get(), 2), 0);
    zx_sample_info info{};
    ASSERT_EQ(zx_song_sample_info(song.get(), 1, 2, &info), ZX_OK);
    EXPECT_STREQ(info.name, "pad");
    // Listed in the same order as the expected values below; the two arrays must be kept in step,
    // as the comparison goes by position only.
    const int fields[] = {static_cast<int>(info.length),
                          static_cast<int>(info.loop_start),
                          static_cast<int>(info.loop_length),
                          info.loop,
                          info.volume,
                          info.finetune,
                          info.panning,
                          info.relative_note};
    const int expected[] = {1000, 200, 300, 2, 40, -16, 200, -12};
    EXPECT_TRUE(std::equal(std::begin(fields), std::end(fields), std::begin(expected)));
    zx_cell cell{};
    ASSERT_EQ(zx_song_cell(song.get(), 0, 3, 1, &cell), ZX_OK);
    // The key-off goes into the file under the writer's constant and has to come back as the
    // interface's own.
    EXPECT_EQ(cell.note, ZX_NOTE_OFF);
    EXPECT_EQ(cell.volume, 0x40);
    EXPECT_EQ(cell.effect, 0x0F);
    EXPECT_EQ(cell.parameter, 3);
    ASSERT_EQ(zx_song_cell(song.get(), 0, 5, 0, &cell), ZX_OK);
    EXPECT_EQ(cell.note, 49);
    EXPECT_EQ(cell.instrument, 1);
    // The limits on either side: instruments and samples start at 1, so 0 is refused, while rows
    // and channels start at 0, so their count is the first value refused.
    const struct {
        const char* call;
        int got;
    } refused[] = {
        {"instrument 0", zx_song_instrument_name(song.get(), 0, name)},
        {"instrument 3", zx_song_instrument_samples(song.get(), 3)},
        {"sample 3 of 2", zx_song_sample_info(song.get(), 1, 3, &info)},
        {"sample of an empty instrument", zx_song_sample_info(song.get(), 2, 1, &info)},
        {"row past the pattern", zx_song_cell(song.get(), 0, pattern.rows, 0, &cell)},
        {"channel 2 of 2", zx_song_cell(song.get(), 0, 0, 2, &cell)},
    };
    for (const auto& r : refused) EXPECT_EQ(r.got, ZX_ERROR_ARGUMENT) << r.call;
    EXPECT_EQ(zx_song_cell(nullptr, 0, 0, 0, &cell), ZX_ERROR_NULL);
    EXPECT_EQ(zx_player_tempo(nullptr, nullptr, nullptr), ZX_ERROR_NULL);

    // Rows 0-2 at speed 6, then speed 3 from row 3 and tempo 150 from row 5: a row is 882 frames a
    // tick at 125 BPM, 735 at 150.
    PlayerHandle p = player(song.get());
    // The entries come in pairs around a change. With exactly the frames of rows 0 to 2 rendered
    // (15876), the last row heard is still row 2 at speed 6; the next frame belongs to row 3. Rows
    // 3 and 4 take 3 * 882 = 2646 frames each, so row 5 begins at 21168. At 0, before anything is
    // heard, the header's values stand.
    const struct {
        int64_t frames;  // rendered so far
        int speed, bpm;
    } heard[] = {{0, 6, 125},
                 {1, 6, 125},
                 {3 * 5292, 6, 125},
                 {3 * 5292 + 1, 3, 125},
                 {3 * 5292 + 2 * 2646, 3, 125},
                 {3 * 5292 + 2 * 2646 + 1, 3, 150}};
    int64_t done = 0;
    for (const auto& h : heard) {
        // The frame counts are totals, so only the difference to the last one is rendered; the
        // list has to stay in ascending order.
        render(p.get(), static_cast<size_t>(h.frames - done));
        done = h.frames;
        int speed = 0, bpm = 0;
        ASSERT_EQ(zx_player_tempo(p.get(), &speed, &bpm), ZX_OK);
        EXPECT_EQ(speed, h.speed) << h.frames;
        EXPECT_EQ(bpm, h.bpm) << h.frames;
    }

    // Row 5 started note 49 on channel 0 with instrument 1 (its first sample) at volume 0x30; 30 ms
    // on, it is heard.
    render(p.get(), 1323);
    zx_channel_state state{};
    ASSERT_EQ(zx_player_channel_state(p.get(), 0, &state), ZX_OK);
    EXPECT_EQ(state.active, 1);
    EXPECT_EQ(state.note, 49);
    EXPECT_EQ(state.instrument, 1);
    EXPECT_EQ(state.sample, 1);
    // Volume column values from 0x10 to 0x50 set volumes 0 to 64, so 0x30 in the cell is volume
    // 0x20, or 32.
    EXPECT_EQ(state.volume, 0x20);
    EXPECT_EQ(state.panning, 128);
    EXPECT_GT(state.level_left, 0.0f);
    EXPECT_GT(state.level_right, 0.0f);
    // Muting shows in the levels without rendering another frame, and the note keeps running
    // underneath: the channel stays active while its level is 0.
    ASSERT_EQ(zx_player_mute(p.get(), 0, 1), ZX_OK);
    ASSERT_EQ(zx_player_channel_state(p.get(), 0, &state), ZX_OK);
    EXPECT_EQ(state.active, 1);
    EXPECT_EQ(state.level_left, 0.0f);
    // Channel 1 only had a key-off and no note to release, so it is not active.
    ASSERT_EQ(zx_player_channel_state(p.get(), 1, &state), ZX_OK);
    EXPECT_EQ(state.active, 0);
    EXPECT_EQ(zx_player_channel_state(p.get(), 2, &state), ZX_ERROR_ARGUMENT);
}

// Fetches everything in a single call, unlike render, and cuts the result to the frames delivered,
// so a player that ends early gives a shorter vector rather than a silent tail.
std::vector<float> renderFloat(zx_player* p, size_t frames) {
    std::vector<float> out(2 * frames);
    size_t n = 0;
    EXPECT_EQ(zx_player_render_f32(p, out.data(), frames, &n), ZX_OK);
    out.resize(2 * n);
    return out;
}

// Controls left at their defaults, or set to them, change no byte; each applies from the next
// frame; bad values are refused.
TEST(XmControls, DefaultsAreTodaysBytesAndChangesApplyFromTheNextFrame) {
    SongHandle song = load(showSongFile());
    const std::vector<int16_t> reference = render(player(song.get()).get(), 4 * rate);
    PlayerHandle set = player(song.get());
    ASSERT_EQ(zx_player_set_gain_db(set.get(), 0.0), ZX_OK);
    ASSERT_EQ(zx_player_set_separation(set.get(), 100), ZX_OK);
    ASSERT_EQ(zx_player_set_interpolation(set.get(), ZX_INTERPOLATION_LINEAR), ZX_OK);
    ASSERT_EQ(zx_player_set_tempo_factor(set.get(), 1.0), ZX_OK);
    ASSERT_EQ(zx_player_set_pitch_factor(set.get(), 1.0), ZX_OK);
    // Soloing a channel and then passing -1 has to undo the solo completely, or the comparison
    // with the untouched player would fail.
    ASSERT_EQ(zx_player_solo(set.get(), 3), ZX_OK);
    ASSERT_EQ(zx_player_solo(set.get(), -1), ZX_OK);
    EXPECT_EQ(render(set.get(), 4 * rate, 1), reference);  // a frame a call: cuts change nothing

    // Gain 0, or every channel muted, silences the output from the frame after the call on.
    for (int control = 0; control < 2; ++control) {
        PlayerHandle p = player(song.get());
        // The extra 333 frames put the change away from a full second. The part before it is
        // compared with the reference too, so that the setting is shown not to reach back.
        const std::vector<int16_t> before = render(p.get(), 2 * rate + 333);
        if (control == 0) {
            ASSERT_EQ(zx_player_set_gain(p.get(), 0.0), ZX_OK);
        } else {
            // Solo silences all channels but 0, and muting 0 as well leaves none. The order
            // matters, as soloing a channel after muting it could bring it back.
            ASSERT_EQ(zx_player_solo(p.get(), 0), ZX_OK);
            ASSERT_EQ(zx_player_mute(p.get(), 0, 1), ZX_OK);
        }
        const std::vector<int16_t> after = render(p.get(), rate);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), reference.begin())) << control;
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t v) { return v == 0; })) << control;
    }

    PlayerHandle p = player(song.get());
    // Most values lie just outside a limit. A gain of +25 dB is a factor of about 17.8, above the
    // 16.5 that is refused as a plain factor; channels count from 0 to 31; and -2 is refused for
    // solo, where -1 has the meaning of no solo.
    const struct {
        const char* call;
        int got;
    } refused[] = {
        {"gain -0.1", zx_player_set_gain(p.get(), -0.1)},
        {"gain 16.5", zx_player_set_gain(p.get(), 16.5)},
        {"gain NaN", zx_player_set_gain(p.get(), std::nan(""))},
        {"gain +25 dB", zx_player_set_gain_db(p.get(), 25.0)},
        {"separation 101", zx_player_set_separation(p.get(), 101)},
        {"interpolation 3", zx_player_set_interpolation(p.get(), 3)},
        {"tempo 0.2", zx_player_set_tempo_factor(p.get(), 0.2)},
        {"pitch 4.5", zx_player_set_pitch_factor(p.get(), 4.5)},
        {"mute channel 32", zx_player_mute(p.get(), 32, 1)},
        {"solo channel -2", zx_player_solo(p.get(), -2)},
        {"muted channel -1", zx_player_muted(p.get(), -1)},
    };
    for (const auto& r : refused) EXPECT_EQ(r.got, ZX_ERROR_ARGUMENT) << r.call;
    EXPECT_EQ(zx_player_mute(nullptr, 0, 1), ZX_ERROR_NULL);
}

// In float, a render with a channel muted and a render with that channel alone add up to the full
// render within rounding, and the song goes the same way in all three.
TEST(XmControls, MutedPlusSoloIsTheWholeSong) {
    SongHandle song = load(showSongFile());
    const size_t frames = 6 * rate;
    PlayerHandle whole = player(song.get());
    // The place to start is the same 30 seconds for the players below, so equal indexes can be
    // added up sample by sample.
    ASSERT_EQ(zx_player_seek_time(whole.get(), 30), ZX_OK);
    const std::vector<float> full = renderFloat(whole.get(), frames);
    zx_position where{};
    ASSERT_EQ(zx_player_position(whole.get(), &where), ZX_OK);
    for (int channel : {0, 3, 7}) {
        PlayerHandle without = player(song.get()), alone = player(song.get());
        ASSERT_EQ(zx_player_mute(without.get(), channel, 1), ZX_OK);
        EXPECT_EQ(zx_player_muted(without.get(), channel), 1);
        // channel ^ 1 is the neighbour in a pair: 0 gives 1, 3 gives 2 and 7 gives 6, which all
        // exist in this song of 8 channels.
        EXPECT_EQ(zx_player_muted(without.get(), channel ^ 1), 0);
        ASSERT_EQ(zx_player_solo(alone.get(), channel), ZX_OK);
        EXPECT_EQ(zx_player_muted(alone.get(), channel), 0);
        EXPECT_EQ(zx_player_muted(alone.get(), channel ^ 1), 1);
        // The seek comes after the mute and the solo, so it also shows that both survive a seek.
        ASSERT_EQ(zx_player_seek_time(without.get(), 30), ZX_OK);
        ASSERT_EQ(zx_player_seek_time(alone.get(), 30), ZX_OK);
        const std::vector<float> a = renderFloat(without.get(), frames), b = renderFloat(alone.get(), frames);
        ASSERT_EQ(a.size(), full.size());
        double heard = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            // Float output is needed here, since two renders rounded to shorts would add their
            // rounding errors. The tolerance is about an eighth of one 16-bit step.
            ASSERT_NEAR(a[i] + b[i], full[i], 4e-6f) << channel << " " << i;
            heard = std::max(heard, static_cast<double>(std::abs(b[i])));
        }
        EXPECT_GT(heard, 0.01) << channel;  // the channel plays in this stretch
        zx_position position{};
        ASSERT_EQ(zx_player_position(alone.get(), &position), ZX_OK);
        // A silenced channel must still run its notes and effects, because a tempo change or jump
        // on it steers the whole song. If it were skipped, the position could differ from the full
        // render's.
        EXPECT_EQ(std::tie(position.order, position.row, position.frame),
                  std::tie(where.order, where.row, where.frame));
    }
}

// The gain and the separation against their formulas, in float (the sums stay below full scale).
TEST(XmControls, GainAndSeparationFollowTheirFormulas) {
    SongHandle song = load(showSongFile());
    const size_t frames = 3 * rate;
    PlayerHandle plain = player(song.get());
    ASSERT_EQ(zx_player_seek_time(plain.get(), 40), ZX_OK);
    const std::vector<float> x = renderFloat(plain.get(), frames);
    // The cases take the gain alone, the separation alone at 0, where both sides become the same,
    // and two mixtures of a lower and a higher gain.
    const struct {
        double db;
        int separation;
    } cases[] = {{-6.0, 100}, {0.0, 0}, {-20.0, 50}, {3.5, 25}};
    for (const auto& c : cases) {
        PlayerHandle p = player(song.get());
        ASSERT_EQ(zx_player_set_gain_db(p.get(), c.db), ZX_OK);
        ASSERT_EQ(zx_player_set_separation(p.get(), c.separation), ZX_OK);
        ASSERT_EQ(zx_player_seek_time(p.get(), 40), ZX_OK);
        const std::vector<float> y = renderFloat(p.get(), frames);
        const double gain = std::pow(10.0, c.db / 20.0), width = c.separation / 100.0;
        double differs = 0;
        for (size_t i = 0; i < y.size(); i += 2) {
            // With 0.4 on the left and 0.2 on the right the middle is 0.3 and the side 0.1. At
            // separation 50 the side shrinks to 0.05, and at -20 dB the gain is 0.1, which gives
            // 0.035 and 0.025.
            const double middle = (x[i] + x[i + 1]) / 2, side = (x[i] - x[i + 1]) / 2 * width;
            ASSERT_NEAR(y[i], gain * (middle + side), 1e-5) << c.db << " " << c.separation << " " << i;
            ASSERT_NEAR(y[i + 1], gain * (middle - side), 1e-5) << c.db << " " << c.separation << " " << i;
            // Guards against a stretch of song on which the settings make no difference and the
            // formulas would hold for the plain render as well.
            differs = std::max(differs, std::abs(static_cast<double>(y[i]) - x[i]));
        }
        EXPECT_GT(differs, 1e-3) << c.db << " " << c.separation;
    }
}

// Each interpolation renders the song: nearest and cubic stay close to linear (the same notes at
// the same levels) without being it. (Each against its frame-by-frame form: mixer_test.cpp.)
TEST(XmControls, InterpolationsRenderTheSameMusic) {
    SongHandle song = load(showSongFile());
    const size_t frames = 3 * rate;
    std::vector<std::vector<float>> renders;
    // Linear has to come first: renders[0] is the measure for the others, and the limit below goes
    // by index, with 1 for nearest and 2 for cubic.
    for (int kind : {ZX_INTERPOLATION_LINEAR, ZX_INTERPOLATION_NEAREST, ZX_INTERPOLATION_CUBIC}) {
        PlayerHandle p = player(song.get());
        ASSERT_EQ(zx_player_set_interpolation(p.get(), kind), ZX_OK);
        ASSERT_EQ(zx_player_seek_time(p.get(), 50), ZX_OK);
        renders.push_back(renderFloat(p.get(), frames));
    }
    // Sums of squares make the comparison independent of how loud the stretch is. A difference of
    // 0.1 of the energy is -10 dB, and 0.01 is -20 dB.
    double energy = 0;
    for (float v : renders[0]) energy += static_cast<double>(v) * v;
    for (size_t k = 1; k < renders.size(); ++k) {
        double difference = 0;
        for (size_t i = 0; i < renders[0].size(); ++i) {
            const double d = static_cast<double>(renders[k][i]) - renders[0][i];
            difference += d * d;
        }
        // Without a difference the setting would have had no effect.
        EXPECT_GT(difference, 0.0) << k;
        // Nearest differs from linear by up to a frame's step (-15 dB on this song's short loops);
        // cubic by a fraction of it.
        EXPECT_LT(difference, (k == 1 ? 0.1 : 0.01) * energy) << k;
    }
}

// The tempo factor shortens or stretches a pass and a seek lands where a continuous render with
// it does; the pitch factor leaves the pass's length alone.
TEST(XmControls, TempoAndPitchFactors) {
    const std::vector<uint8_t> bytes = writeXm(oddTempoSong());
    SongHandle song = load(bytes);
    // Measures a pass by rendering it to the end with a fresh player. The frame count asked for is
    // only a ceiling, so it must stay above the longest, slowed-down pass.
    const auto passFrames = [&](double tempo, double pitch) {
        PlayerHandle p = player(song.get());
        EXPECT_EQ(zx_player_set_tempo_factor(p.get(), tempo), ZX_OK);
        EXPECT_EQ(zx_player_set_pitch_factor(p.get(), pitch), ZX_OK);
        return static_cast<int64_t>(render(p.get(), 100'000'000).size() / 2);
    };
    const int64_t normal = passFrames(1.0, 1.0);
    // At twice the tempo the pass takes half the frames, and at 0.75 it takes 4/3 of them; one
    // frame is allowed for rounding.
    EXPECT_NEAR(passFrames(2.0, 1.0), normal / 2, 1);
    EXPECT_NEAR(passFrames(0.75, 1.0), normal / 0.75, 1);
    EXPECT_EQ(passFrames(1.0, 1.5), normal);
    EXPECT_EQ(passFrames(1.0, 0.5), normal);

    // One case changes the tempo alone, one the pitch alone and the last both, so a mix-up of the
    // two factors in the seek would show.
    for (const auto& [tempo, pitch] : {std::pair{1.5, 1.0}, std::pair{1.0, 1.26}, std::pair{0.8, 0.7}}) {
        PlayerHandle continuous = player(song.get()), seeking = player(song.get());
        // Both players get the same factors before they move, as the seek has to find its way at
        // the changed tempo.
        for (zx_player* p : {continuous.get(), seeking.get()}) {
            ASSERT_EQ(zx_player_set_tempo_factor(p, tempo), ZX_OK);
            ASSERT_EQ(zx_player_set_pitch_factor(p, pitch), ZX_OK);
        }
        const std::vector<int16_t> all = render(continuous.get(), 3 * rate);
        ASSERT_EQ(zx_player_seek_frame(seeking.get(), 2 * rate + 17), ZX_OK);
        // The seek goes to frame 88217, and the 44083 frames left end exactly at the third second,
        // where the continuous render stops too.
        const std::vector<int16_t> rest = render(seeking.get(), rate - 17);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + 2 * (2 * rate + 17))) << tempo << " " << pitch;
    }
}

}  // namespace
