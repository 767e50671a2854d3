// The capture's frame-exact show timeline: frame k is drawn at clock reading k / fps.
#pragma once

#include <cstdint>
#include <vector>

// What renderFrame sees when it draws a frame: the show time, and the spin angle the cube
// scenes have accumulated over every earlier frame.
struct FrameState {
    float showTime;
    float spinAngle;
};

// One entry per frame of a run from show time 0 at this rate, up to the last frame drawn
// before the show ends; reproduces renderFrame's single-precision steps exactly, so a capture
// can start at any frame and draw what a run from the start would have drawn there.
std::vector<FrameState> showTimeline(int fps);

// The frame that shows show time t (nearest frame), within [first, end).
int64_t frameAt(double t, int fps, int64_t first, int64_t end);

// Frames [first, end) of a capture.
struct FrameRange {
    int64_t first;
    int64_t end;
};

// [first, end) cut where the frame number is a multiple of length: the same cuts whatever part of
// the show is captured and however many workers render it.
std::vector<FrameRange> splitFrames(int64_t first, int64_t end, int64_t length);
