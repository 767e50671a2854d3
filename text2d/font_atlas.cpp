// The atlas's portable half: the placement walk, the texture built from the platform raster's
// bitmap (alpha = coverage), and the cells' texture coordinates.
#include "text2d/font_atlas.h"

#include "gfx/texture.h"
#include "base/platform.h"

#include <GL/gl.h>

#include <cstring>

int32_t atlasRowHeight(int height) {
    return static_cast<int32_t>(static_cast<long double>(height) * static_cast<long double>(rowHeightFactor));
}

int placeGlyphs(const int32_t advance[256], int rowHeight, int gap, GlyphCell cells[256]) {
    int code = 0;
    if (rowHeight <= 0) return 0;  // no row fits: a zero height would never reach the bottom
    // A code that fits nowhere (advance of 512 or more) opens every later row without filling it.
    for (int y = rowHeight; y < atlasSize && code < 256; y += rowHeight) {
        int x = advance[code];
        while (x < atlasSize) {
            cells[code] = GlyphCell{x, y};
            if (++code == 256) break;
            x += advance[code] + gap;
        }
    }
    return code;
}

FontAtlas::FontAtlas(const char* face, int height, bool bold, bool italic) {
    GlyphCell cells[256];
    int placed = 0;
    TextureImage* image = nullptr;
    {
        FontRaster raster(face, height, bold, italic);
        raster.charWidths(advance);
        rowHeight = atlasRowHeight(height);
        placed = placeGlyphs(advance, rowHeight, glyphGap(italic), cells);
        for (int c = 0; c < placed; ++c) raster.drawChar(c, cells[c].right - advance[c], cells[c].bottom - rowHeight);

        const size_t bytes = static_cast<size_t>(atlasSize) * atlasSize * 4;
        image = new TextureImage{atlasSize, atlasSize, GL_RGBA, new unsigned char[bytes]};
        std::memcpy(image->pixels, raster.pixels(), bytes);
        // White text in grey levels: the first colour byte is the coverage.
        for (size_t i = 0; i < bytes; i += 4) image->pixels[i + 3] = image->pixels[i];
    }
    texture = (new Texture)->upload(image, true);

    // The bitmap's first memory row is its bottom row, t = 0 of the texture.
    for (int c = 0; c < placed; ++c) {
        const long double x = cells[c].right;
        const long double y = cells[c].bottom;
        const float s0 = static_cast<float>((x - advance[c]) / atlasSize);
        const float s1 = static_cast<float>(x / atlasSize);
        const float tTop = static_cast<float>(1.0L - (y - rowHeight) / atlasSize);
        const float tBottom = static_cast<float>(1.0L - y / atlasSize);
        const float corners[8] = {s0, tTop, s1, tTop, s1, tBottom, s0, tBottom};
        std::memcpy(glyphCoords[c], corners, sizeof corners);
    }
}

FontAtlas::~FontAtlas() { delete texture; }
