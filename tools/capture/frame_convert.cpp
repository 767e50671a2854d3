// Integer BT.601 conversion: the same bytes on every machine, and a few times cheaper than letting
// the encoder's scaler turn and convert the frame.
#include "tools/capture/frame_convert.h"

namespace {
// Coefficients scaled by 256 with a rounding half added before the shift.
inline uint8_t luma(int r, int g, int b) { return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
// From the sums of a 2 x 2 block: scaled by 1024, the block's mean taken in the same shift.
inline uint8_t blueDiff(int r, int g, int b) {
    return static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
}
inline uint8_t redDiff(int r, int g, int b) {
    return static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
}
// Luma of one row on its own: a loop over whole pixels that the compiler vectorises.
void lumaRow(const uint8_t* __restrict bgra, int width, uint8_t* __restrict y) {
    for (int x = 0; x < width; ++x) y[x] = luma(bgra[4 * x + 2], bgra[4 * x + 1], bgra[4 * x]);
}
}  // namespace

void bgraBottomUpToYuv420(const uint8_t* bgra, int width, int height, uint8_t* out) {
    const size_t row = static_cast<size_t>(width) * 4;
    const int halfWidth = width / 2;
    uint8_t* yPlane = out;
    uint8_t* uPlane = out + static_cast<size_t>(width) * height;
    uint8_t* vPlane = uPlane + static_cast<size_t>(halfWidth) * (height / 2);
    for (int y = 0; y < height; y += 2) {
        // Top-down row y is stored at height - 1 - y.
        const uint8_t* upper = bgra + (height - 1 - y) * row;
        const uint8_t* lower = upper - row;
        lumaRow(upper, width, yPlane + static_cast<size_t>(y) * width);
        lumaRow(lower, width, yPlane + static_cast<size_t>(y + 1) * width);
        uint8_t* u = uPlane + static_cast<size_t>(y / 2) * halfWidth;
        uint8_t* v = vPlane + static_cast<size_t>(y / 2) * halfWidth;
        for (int x = 0; x < halfWidth; ++x) {
            const uint8_t* a = upper + x * 8;
            const uint8_t* c = lower + x * 8;
            const int r = a[2] + a[6] + c[2] + c[6];
            const int g = a[1] + a[5] + c[1] + c[5];
            const int b = a[0] + a[4] + c[0] + c[4];
            u[x] = blueDiff(r, g, b);
            v[x] = redDiff(r, g, b);
        }
    }
}
