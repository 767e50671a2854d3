// The contact sheet: a grid of frames, each scaled down by an exact box filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ContactSheet {
public:
    ContactSheet(int columns, int rows, int frameWidth, int frameHeight, int scale);
    int cells() const { return columns_ * rows_; }
    // Places an RGBA frame (top row first) into cell i, counted left to right, top to bottom.
    void place(int i, const std::vector<uint8_t>& rgba);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgb() const { return pixels_; }

private:
    int columns_, rows_, frameWidth_, frameHeight_, scale_;
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

inline constexpr int sheetGap = 4;

// RGB bytes of an RGBA frame.
std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& rgba);
