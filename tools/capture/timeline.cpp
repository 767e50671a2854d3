// Replays the show clock's steps without drawing (see renderFrame).
#include "tools/capture/timeline.h"

#include "app/show.h"
#include "platform/headless/headless.h"

#include <algorithm>
#include <cmath>

// Rebuilds the show's per-frame state by stepping its clock from frame 0, and does the frame
// arithmetic for stills and segments.
std::vector<FrameState> showTimeline(int fps) {
    std::vector<FrameState> frames;
    float last = static_cast<float>(captureClock(0, fps));
    float time = 0.0f;
    float spin = 0.0f;
    for (int64_t k = 0;; ++k) {
        time = stepShowTime(time, last, captureClock(k, fps));
        const ScheduleEntry* entry = scheduledScene(time);
        if (!entry) return frames;
        // Stored before spinAfter, so a frame's entry holds only the spin of the frames before it.
        frames.push_back({time, spin});
        spin = spinAfter(*entry, spin);
    }
}

int64_t frameAt(double t, int fps, int64_t first, int64_t end) {
    // The clamp needs first < end.
    return std::clamp<int64_t>(std::llround(t * fps), first, end - 1);
}

std::vector<FrameRange> splitFrames(int64_t first, int64_t end, int64_t length) {
    std::vector<FrameRange> ranges;
    for (int64_t k = first; k < end;) {
        // With length 100, a range from 250 to 420 becomes 250-300, 300-400 and 400-420. length
        // must be positive, or k would not advance.
        const int64_t next = std::min(end, (k / length + 1) * length);
        ranges.push_back({k, next});
        k = next;
    }
    return ranges;
}
