// An offscreen OpenGL 1.x (compatibility) context on Mesa through EGL, no display needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class OffscreenGl {
public:
    // Throws a message text (const char*) when no context can be made. rasterThreads: how many
    // threads the software rasteriser runs, when the environment does not say (0: its own choice,
    // one per processor); the first context of a process decides. The pixels are the same.
    OffscreenGl(int width, int height, int rasterThreads = 0);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Waits until everything drawn so far is in the frame.
    void finish() const;
    // RGBA bytes of the whole frame, top row first (as a picture is stored).
    std::vector<uint8_t> readPixels() const;
    // The frame as the software renderer stores it, BGRA bytes with the bottom row first: read
    // without conversion into a buffer kept from call to call (the fast path for every frame).
    const std::vector<uint8_t>& readBgraBottomUp() const;

private:
    mutable std::vector<uint8_t> frame_;
    int width_;
    int height_;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

// A readBgraBottomUp() frame as readPixels() gives it.
std::vector<uint8_t> rgbaTopDown(const std::vector<uint8_t>& bgraBottomUp, int width, int height);

// One pixel of a readPixels() frame, with x from the left and y from the top.
struct Rgba {
    uint8_t r, g, b, a;
};
inline Rgba pixelAt(const std::vector<uint8_t>& frame, int width, int x, int y) {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}
