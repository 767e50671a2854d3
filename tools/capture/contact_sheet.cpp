// Contact sheet layout: cells separated and framed by a dark grey gap.
#include "tools/capture/contact_sheet.h"

#include <algorithm>

// Computes where each reduced frame lies in the sheet and averages frames into those places. The
// object keeps only the layout, and the pixels come in with each call. Clearing has to come before
// placing, because place writes cell interiors only and leaves the gaps as they are. Four columns
// of 1024-pixel frames at scale 4 give 4 * 256 + 5 * 4 = 1044 pixels of width.
ContactSheet::ContactSheet(int columns, int rows, int frameWidth, int frameHeight, int scale)
    : columns_(columns),
      rows_(rows),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      scale_(scale),
      width_(columns * (frameWidth / scale) + (columns + 1) * sheetGap),
      height_(rows * (frameHeight / scale) + (rows + 1) * sheetGap) {}

void ContactSheet::clear(uint8_t* pixels) const { std::fill(pixels, pixels + bytes(), 48); }

void ContactSheet::place(uint8_t* pixels, int i, const std::vector<uint8_t>& rgba) const {
    if (i < 0 || i >= cells()) return;
    const int cellW = frameWidth_ / scale_, cellH = frameHeight_ / scale_;
    // With 256 x 192 cells in four columns, cell 5 is column 1, row 1: left 264, top 200.
    const int left = sheetGap + (i % columns_) * (cellW + sheetGap);
    const int top = sheetGap + (i / columns_) * (cellH + sheetGap);
    const int area = scale_ * scale_;
    for (int y = 0; y < cellH; ++y) {
        for (int x = 0; x < cellW; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale_; ++dy)
                    for (int dx = 0; dx < scale_; ++dx)
                        sum += rgba[((static_cast<size_t>(y) * scale_ + dy) * frameWidth_ + x * scale_ + dx) * 4 + c];
                // Adding half the area rounds the mean to nearest.
                pixels[((static_cast<size_t>(top) + y) * width_ + left + x) * 3 + c] =
                    static_cast<uint8_t>((sum + area / 2) / area);
            }
        }
    }
}

std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    return rgb;
}
