// The headless platform, the capture tool's: an offscreen window whose swap hands each finished
// show frame to the program, a clock that reads frame / fps, and no messages.
#pragma once

#include "platform/headless/offscreen_gl.h"

#include <cstdint>
#include <functional>
#include <string>

// The capture clock: seconds at frame k.
inline long double captureClock(int64_t frame, int fps) { return static_cast<long double>(frame) / fps; }

namespace headless {
// Everything the platform works from and keeps, in one record that the program running the show
// owns and hands it through config(): the platform itself keeps nothing program-wide.
struct Config {
    int fps = 60;
    // The offscreen drawable's size, whatever size the show asks its window for.
    int width = 1024;
    int height = 768;
    // The software rasteriser's threads (OffscreenGl); 0: its own choice.
    int rasterThreads = 0;
    // Frame k of the run is drawn at clock reading k / fps; the message pump ends the loop after
    // frame lastFrame. The swap advances frameIndex.
    int64_t frameIndex = 0;
    int64_t lastFrame = 0;
    // Called with the index of each show frame and the context that holds it, for the program to
    // read; start-up's frames (drawn before the first message pump) are not show frames.
    std::function<void(int64_t, const OffscreenGl&)> onFrame;
    bool looping = false;  // set by the first message pump
    // The last failure shown, empty when none.
    std::string failure;
};

// Supplied by the program that runs the show headless: its record.
Config& config();
}  // namespace headless
