// Text drawing: printf formatting into a fixed buffer, then one textured quad per byte.
#include "text2d/draw_text.h"

#include "gfx/texture.h"
#include "text2d/font_atlas.h"
#include "base/platform.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstring>

void drawText(FontAtlas& atlas, float x, float y, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    const int written = formatText(text, sizeof text, format, args);
    va_end(args);
    text[sizeof text - 1] = '\0';
    // A longer result is cut to its first 255 characters; every byte of it draws, a zero byte included.
    size_t n = written < 0 ? std::strlen(text) : static_cast<size_t>(written);
    if (n > sizeof text - 1) n = sizeof text - 1;

    atlas.texture->bind();
    const float height = static_cast<float>(atlas.rowHeight);
    float penX = x;
    glBegin(GL_QUADS);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const float* st = atlas.glyphCoords[c];
        const float right = penX + static_cast<float>(atlas.advance[c]);
        glTexCoord2f(st[0], st[1]);
        glVertex2f(penX, y + height);
        glTexCoord2f(st[2], st[3]);
        glVertex2f(right, y + height);
        glTexCoord2f(st[4], st[5]);
        glVertex2f(right, y);
        glTexCoord2f(st[6], st[7]);
        glVertex2f(penX, y);
        penX = right;
    }
    glEnd();
}
