// Fuzz target: any bytes through the engine's public interface, as a program that plays files
// would: load, the song's facts, then rendered (player, voices, mixer, conversion) in blocks,
// with the position read between blocks, for a bounded number of rows: enough for rows,
// pattern breaks and envelopes to run, few enough for thousands of runs a second.
#include "zarnex/xm.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// A low output rate mixes a fifth of the frames per tick through the same code (the rate only
// scales the tick length and the sample steps), leaving more of each run to the player.
constexpr int fuzzRate = 8000;
constexpr int blockFrames = 160;
// Eight rows are 48 ticks at the usual speed and tempo, and 48 blocks (1 s) as many ticks at
// the usual tempo: a slow speed or tempo ends the run by the blocks. Twice as many rows reached
// no more of the engine in the smoke run's time, at half the runs a second.
constexpr int maxRows = 8;
constexpr int maxBlocks = 48;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zx_song* song = nullptr;
    if (zx_song_load(data, size, &song, nullptr) != ZX_OK) return 0;
    zx_song_info info{};
    zx_song_get_info(song, &info);
    zx_song_order(song, info.orders - 1);
    zx_player* player = nullptr;
    if (zx_player_new(song, fuzzRate, &player) == ZX_OK) {
        static std::vector<int16_t> pcm(2 * blockFrames);
        zx_position position{};
        zx_position last{};
        int rows = 0;
        for (int block = 0; block < maxBlocks && rows < maxRows && !zx_player_ended(player); ++block) {
            zx_player_render_s16(player, pcm.data(), blockFrames, nullptr);
            zx_player_position(player, &position);
            if (position.row != last.row || position.order != last.order || position.pass != last.pass) ++rows;
            last = position;
        }
        zx_player_free(player);
    }
    zx_song_free(song);
    return 0;
}
