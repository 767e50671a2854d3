// The pass watcher: a tick routine that checks the order position about to be entered,
// counts frames per tick as the block renderer does, and calls the module's own routine.
#include "tools/common/song_pass.h"

#include <algorithm>
#include <array>

namespace {
TickRoutine playerTick = nullptr;
std::array<bool, 256> played{};
int64_t framesBefore = 0;
bool ended = false;
int64_t endFrame = 0;

void watchTick(Module* m) {
    if (!ended && m->tick == 0) {
        const int next = m->flow.nextOrder >= 0 ? m->flow.nextOrder : m->orderPosition;
        if (m->flow.nextOrder >= 0 && (next >= 256 || played[static_cast<size_t>(next)])) {
            ended = true;
            endFrame = framesBefore;
        }
        if (next >= 0 && next < 256) played[static_cast<size_t>(next)] = true;
    }
    playerTick(m);
    framesBefore += std::max(m->samplesPerTick, 1);
}
}  // namespace

void watchSongPass(Module* module) {
    playerTick = module->tickRoutine;
    module->tickRoutine = watchTick;
    played.fill(false);
    framesBefore = 0;
    ended = false;
    endFrame = 0;
}

bool songPassEnded() { return ended; }
int64_t songPassFrames() { return endFrame; }
