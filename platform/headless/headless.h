// The headless platform, the capture tool's: an offscreen window whose swap hands each finished
// show frame to the capture, a clock that reads frame / fps, and no messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The capture clock: seconds at frame k.
inline long double captureClock(int64_t frame, int fps) { return static_cast<long double>(frame) / fps; }

namespace headless {
// Frame k of the run is drawn at clock reading k / fps; the run ends after frame lastFrame.
extern int64_t frameIndex;
extern int64_t lastFrame;
extern int fps;
// The offscreen drawable's size, whatever size the show asks its window for.
extern int width;
extern int height;
// Called with each show frame as read (BGRA, bottom row first) and its index, not with start-up frames.
extern std::function<void(int64_t, const std::vector<uint8_t>&)> onFrame;
// The last start-up failure text, empty when none.
extern std::string failure;
}  // namespace headless
