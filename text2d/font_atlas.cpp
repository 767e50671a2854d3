// The atlas's portable half: the placement walk, the texture built from the platform raster's
// bitmap (alpha = coverage), and the cells' texture coordinates.
#include "text2d/font_atlas.h"

#include "gfx/texture.h"
#include "base/platform.h"
#include "base/settings.h"

#include <GL/gl.h>

#include <cstring>

int32_t atlasRowHeight(int height) {
    return static_cast<int32_t>(static_cast<long double>(height) * static_cast<long double>(rowHeightFactor));
}

int placeGlyphs(const int32_t advance[256], int rowHeight, int gap, GlyphCell cells[256], int size) {
    int code = 0;
    if (rowHeight <= 0) return 0;  // no row fits: a zero height would never reach the bottom
    // A code that fits nowhere (advance of 512 or more) opens every later row without filling it.
    for (int y = rowHeight; y < size && code < 256; y += rowHeight) {
        int x = advance[code];
        while (x < size) {
            cells[code] = GlyphCell{x, y};
            if (++code == 256) break;
            x += advance[code] + gap;
        }
    }
    return code;
}

FontAtlas::FontAtlas(const char* face, int height, bool bold, bool italic, float scale) : scale(scale) {
    GlyphCell cells[256];
    int placed = 0;
    TextureImage* image = nullptr;
    rowHeight = atlasRowHeight(height);
    // The glyphs' own cells: at scale 1 the layout's advances and row height themselves.
    const bool scaled = drawsAnySize && scale > 1.0f;
    const int drawnHeight = scaled ? static_cast<int>(static_cast<float>(height) * scale + 0.5f) : height;
    const int size = scaled ? atlasSizeFor(scale) : atlasSize;
    int32_t drawnAdvance[256];
    const int32_t* cellWidth = scaled ? drawnAdvance : advance;
    const int32_t cellHeight = scaled ? atlasRowHeight(drawnHeight) : rowHeight;
    if (scaled) {
        FontRaster layout(face, height, bold, italic, atlasSize);
        layout.charWidths(advance);
    }
    {
        FontRaster raster(face, drawnHeight, bold, italic, size);
        raster.charWidths(scaled ? drawnAdvance : advance);
        placed = placeGlyphs(cellWidth, cellHeight, glyphGap(italic), cells, size);
        for (int c = 0; c < placed; ++c)
            raster.drawChar(c, cells[c].right - cellWidth[c], cells[c].bottom - cellHeight);

        const size_t bytes = static_cast<size_t>(size) * size * 4;
        image = new TextureImage{size, size, GL_RGBA, new unsigned char[bytes]};
        std::memcpy(image->pixels, raster.pixels(), bytes);
        // White text in grey levels: the first colour byte is the coverage.
        for (size_t i = 0; i < bytes; i += 4) image->pixels[i + 3] = image->pixels[i];
    }
    texture = (new Texture)->upload(image, true, showSettings.textureQuality);

    // The bitmap's first memory row is its bottom row, t = 0 of the texture.
    for (int c = 0; c < placed; ++c) {
        const long double x = cells[c].right;
        const long double y = cells[c].bottom;
        const float s0 = static_cast<float>((x - cellWidth[c]) / size);
        const float s1 = static_cast<float>(x / size);
        const float tTop = static_cast<float>(1.0L - (y - cellHeight) / size);
        const float tBottom = static_cast<float>(1.0L - y / size);
        const float corners[8] = {s0, tTop, s1, tTop, s1, tBottom, s0, tBottom};
        std::memcpy(glyphCoords[c], corners, sizeof corners);
    }
}

FontAtlas::~FontAtlas() { delete texture; }
