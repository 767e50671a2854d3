// Text drawn from the font atlas as one row of textured quads, one per character.
#pragma once

class FontAtlas;

// Formats the text (printf conventions; at most 255 characters are kept) and draws it with its pen
// starting at (x, y), the lower-left corner of the first quad, y growing upwards. Binds the atlas
// texture and emits one quad batch; colour, blending, texturing and matrices are the caller's.
void drawText(FontAtlas& atlas, float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
