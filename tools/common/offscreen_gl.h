// An offscreen OpenGL 1.x (compatibility) context on Mesa through EGL, no display needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class OffscreenGl {
public:
    // Throws a message text (const char*) when no context can be made.
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA bytes of the whole frame, top row first (as a picture is stored).
    std::vector<uint8_t> readPixels() const;

private:
    int width_;
    int height_;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

// One pixel of a readPixels() frame, with x from the left and y from the top.
struct Rgba {
    uint8_t r, g, b, a;
};
inline Rgba pixelAt(const std::vector<uint8_t>& frame, int width, int x, int y) {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}
