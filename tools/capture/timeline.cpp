// Replays the show clock's arithmetic without drawing (see renderFrame and the cube scenes).
#include "tools/capture/timeline.h"

#include "app/show.h"
#include "scenes/scenes.h"

#include <algorithm>
#include <cmath>

long double captureClock(int64_t frame, int fps) { return static_cast<long double>(frame) / fps; }

std::vector<FrameState> showTimeline(int fps) {
    std::vector<FrameState> frames;
    float last = static_cast<float>(captureClock(0, fps));
    float time = 0.0f;
    float spin = 0.0f;
    for (int64_t k = 0;; ++k) {
        const float now = static_cast<float>(captureClock(k, fps));
        const float dt = now - last;
        last = now;
        time = time + dt * showSpeed;
        const ScheduleEntry* entry = scheduledScene(time);
        if (!entry) return frames;
        frames.push_back({time, spin});
        // The cube scenes count frames in the spin angle; the intro and metaballs leave it alone.
        if (entry->draw != drawIntroScene && entry->draw != drawMetaballScene) spin += 0.2f;
    }
}

int64_t frameAt(double t, int fps, int64_t first, int64_t end) {
    return std::clamp<int64_t>(std::llround(t * fps), first, end - 1);
}
