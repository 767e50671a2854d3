// The font atlas: a TrueType face rendered once into a square texture (512 x 512 at 1024 x 768),
// with each character code's advance and cell coordinates.
#pragma once

#include <cstdint>

class Texture;

class FontAtlas {
public:
    // Throws a message text (const char*) on failure. Above a scale of 1 the glyphs are drawn at
    // height x scale into a texture large enough for them, while the advances and the row height,
    // which lay out the text, stay those of height: text keeps its size and place and gains detail.
    FontAtlas(const char* face, int height, bool bold, bool italic, float scale = 1.0f);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    float glyphCoords[256][8] = {};  // (s, t) of top-left, top-right, bottom-right, bottom-left
    int32_t advance[256] = {};
    int32_t rowHeight = 0;
    float scale = 1.0f;
    Texture* texture = nullptr;
};

inline constexpr int atlasSize = 512;
// The texture's side for a scale: the power of two from 512 up that holds 512 x scale.
inline int atlasSizeFor(float scale) {
    int size = atlasSize;
    while (static_cast<float>(size) < atlasSize * scale) size *= 2;
    return size;
}

inline constexpr float rowHeightFactor = 1.333f;

// Pixels between neighbouring cells of a row.
inline constexpr int glyphGap(bool italic) { return italic ? 4 : 2; }

// Row height for a cell height: height x 1.333, truncated.
int32_t atlasRowHeight(int height);

// A placed cell in bitmap coordinates (y growing downwards): its right edge and its row's bottom edge.
struct GlyphCell {
    int right;
    int bottom;
};

// The placement walk: codes from 0 upwards fill rows left to right, top row first. Returns how
// many codes got a cell (code i's cell is cells[i]); the rest found no room.
int placeGlyphs(const int32_t advance[256], int rowHeight, int gap, GlyphCell cells[256], int size = atlasSize);
