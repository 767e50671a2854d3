// Replays the show clock's arithmetic without drawing (see renderFrame and the cube scenes).
#include "tools/capture/timeline.h"

#include "app/show.h"
#include "scenes/cube.h"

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
        if (advancesSpin(entry->draw)) spin += spinStep;
    }
}

int64_t frameAt(double t, int fps, int64_t first, int64_t end) {
    return std::clamp<int64_t>(std::llround(t * fps), first, end - 1);
}
