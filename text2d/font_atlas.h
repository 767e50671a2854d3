// The font atlas: a TrueType face rendered once into a 512 x 512 texture, with each
// character code's advance and cell coordinates.
#pragma once

#include <cstdint>

class Texture;

class FontAtlas {
public:
    // Throws a message text (const char*) on failure.
    FontAtlas(const char* face, int height, bool bold, bool italic);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    float penX = 0;
    float penY = 0;
    float glyphCoords[256][8] = {};  // (s, t) of top-left, top-right, bottom-right, bottom-left
    int32_t advance[256] = {};
    int32_t rowHeight = 0;
    Texture* texture = nullptr;
};

inline constexpr int atlasSize = 512;
