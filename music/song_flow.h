// The song's flow through its order list that the row player and the effects share: where
// the song ends, the order after another, jumps and the tempo.
#pragma once

#include "music/engine.h"

#include <algorithm>

namespace zx {

// Order positions the song plays: songLength, kept inside the order table.
inline int songEnd(const Module& song) { return std::clamp<int>(song.songLength, 0, orderTableSize); }
// The order position after order: the next one, or wrap when the song ends there.
inline int orderAfter(const Module& song, int order, int wrap) { return order + 1 < songEnd(song) ? order + 1 : wrap; }
// The next row start goes to the first row of order (0 when the song has no such order).
void jumpToOrder(PlayState& player, const Module& song, int order);
// Stores the tempo and the tick length it gives at the output rate.
void setTempo(Engine& engine, int bpm);

}  // namespace zx
