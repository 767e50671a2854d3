// The renderer's frames as the encoder takes them: 8-bit Y, then U and V at half width and height
// (limited-range BT.601, as the MP4 declares), top row first.
#pragma once

#include <cstddef>
#include <cstdint>

inline size_t yuv420Bytes(int width, int height) {
    return static_cast<size_t>(width) * height + 2 * (static_cast<size_t>(width / 2) * (height / 2));
}

// Converts a BGRA frame stored bottom row first (even width and height) into out, yuv420Bytes of it.
void bgraBottomUpToYuv420(const uint8_t* bgra, int width, int height, uint8_t* out);
