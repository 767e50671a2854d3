// The song's flow through its order list.
#include "music/song_flow.h"

#include "music/xm_codes.h"

#include <algorithm>

namespace zx {

void jumpToOrder(PlayState& player, const Module& song, int order) {
    // Unsigned: a negative order is outside the song too.
    player.flow.nextOrder = static_cast<unsigned>(order) < static_cast<unsigned>(songEnd(song)) ? order : 0;
    player.flow.nextRow = 0;
    player.flow.jumped = true;
}

void setTempo(Engine& engine, int bpm) {
    // Below firstTempo the tempo cannot be set by the song itself; a header value there (0 above
    // all) would stretch or break the tick length.
    bpm = std::max<int>(bpm, firstTempo);
    engine.player.bpm = bpm;
    // Only t is rounded to single precision: a float quotient would give one frame less or
    // more at tempos such as 49, 75 or 225.
    const float t = static_cast<float>(bpm * 2) / 5.0f;
    double frames = engine.mixer.outputRate * (1000.0 / t) / 1000.0;
    // A tick is 5 / (2 x bpm) seconds; in 32.32 frames the quotient's error stays below 2^-32 of
    // a frame a tick, so hours of ticks drift by less than a frame.
    int64_t length = (int64_t{engine.mixer.outputRate} * 5 << 32) / (2 * bpm);
    const int32_t factor = engine.player.tempoFactor;
    if (factor != 1 << 16) {
        frames = frames * 65536.0 / factor;
        length = (length << 16) / factor;  // below 2^47 before the shift
    }
    engine.player.samplesPerTick = std::max(static_cast<int32_t>(frames), 1);
    engine.player.tickLength = length;
}

}  // namespace zx
