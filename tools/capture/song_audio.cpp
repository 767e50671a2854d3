// The song rendered offline from the program's own copy through the engine's public interface.
#include "tools/capture/song_audio.h"

#include "base/platform.h"

#include <zarnex/xm.h>

#include <algorithm>
#include <cstddef>

std::vector<int16_t> renderSongAudio(int rate, int64_t firstFrame, int64_t frames) {
    std::vector<int16_t> samples(static_cast<size_t>(std::max<int64_t>(frames, 0)) * 2, 0);
    zx_song* song = nullptr;
    const ByteSpan bytes = songBytes();
    if (zx_song_load(bytes.data, bytes.size, &song, nullptr) != ZX_OK) return samples;
    zx_player* player = nullptr;
    if (zx_player_new(song, rate, &player) == ZX_OK) {
        // Whole-frame ticks and no end, as the show plays.
        zx_player_set_timing(player, ZX_TIMING_WHOLE_TICKS);
        zx_player_set_passes(player, ZX_FOREVER);
        zx_player_seek_frame(player, firstFrame);
        zx_player_render_s16(player, samples.data(), samples.size() / 2, nullptr);
    }
    zx_player_free(player);
    zx_song_free(song);
    return samples;
}
