// Placeholder until the atlas is built: no texture, no cells.
#include "text2d/font_atlas.h"

FontAtlas::FontAtlas(const char*, int, bool, bool) {}
FontAtlas::~FontAtlas() = default;
