// The contact sheet: a grid of frames, each scaled down by an exact box filter, laid into pixels
// that the caller keeps (shared memory, so that every worker places its own frames).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ContactSheet {
public:
    ContactSheet(int columns, int rows, int frameWidth, int frameHeight, int scale);
    int cells() const { return columns_ * rows_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // RGB bytes of the whole sheet.
    size_t bytes() const { return static_cast<size_t>(width_) * height_ * 3; }
    // Fills the sheet's pixels with the gaps' grey.
    void clear(uint8_t* pixels) const;
    // Places an RGBA frame (top row first) into cell i, counted left to right, top to bottom.
    void place(uint8_t* pixels, int i, const std::vector<uint8_t>& rgba) const;

private:
    int columns_, rows_, frameWidth_, frameHeight_, scale_;
    int width_, height_;
};

inline constexpr int sheetGap = 4;

// RGB bytes of an RGBA frame.
std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& rgba);
