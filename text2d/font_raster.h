// The platform's font renderer behind the atlas: one face drawn character by character into a
// 512 x 512 32-bit bitmap stored bottom row first, bytes blue, green, red, reserved per pixel,
// white text in grey levels on black. Each platform unit (_gdi, _freetype) defines it.
#pragma once

#include <cstdint>

class FontRaster {
public:
    // Creates the drawing surface and the face (height: cell height in pixels).
    // Throws the atlas's message texts on failure, having released what it made.
    FontRaster(const char* face, int height, bool bold, bool italic);
    // Releases the face, the bitmap and the drawing surface, in that order.
    ~FontRaster();
    FontRaster(const FontRaster&) = delete;
    FontRaster& operator=(const FontRaster&) = delete;

    // Advance widths in pixels of codes 0 to 255. Throws "Font failed to get character widths".
    void charWidths(int32_t advance[256]);
    // Draws one code with its cell's top-left corner at (left, top), y growing downwards: the cell
    // (advance wide, cell height high) is filled black first, the baseline lies at top + ascent.
    void drawChar(int code, int left, int top);
    // Everything drawn so far, 512 x 512 x 4 bytes; valid until the raster is destroyed.
    const uint8_t* pixels();

private:
    struct State;
    State* state_;
};
