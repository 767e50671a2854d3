// Windows font raster: a memory DC with a bottom-up 32-bit DIB section and a TrueType font,
// characters drawn with TextOutA (opaque black background, white antialiased text).
#include "base/platform.h"

#include <windows.h>

#include <cstring>

struct FontRaster::State {
    // An object still selected into a DC cannot be deleted: the DC's own objects go back first.
    void releaseFont() {
        if (oldFont) SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    void releaseBitmapAndDc() {
        if (oldBitmap) SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldFont = nullptr;
    void* bits = nullptr;
};

FontRaster::FontRaster(const char* face, int height, bool bold, bool italic, int size) : state_(new State) {
    State& s = *state_;
    HDC screen = GetDC(nullptr);
    s.dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!s.dc) {
        delete state_;
        throw "Font failed to create memory DC";
    }

    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = size;  // positive: bottom row first in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    s.bitmap = CreateDIBSection(s.dc, &info, DIB_RGB_COLORS, &s.bits, nullptr, 0);
    if (!s.bitmap) {
        DeleteDC(s.dc);
        delete state_;
        throw "Font failed to create memory DIB section";
    }

    s.oldBitmap = SelectObject(s.dc, s.bitmap);
    SetBkColor(s.dc, RGB(0, 0, 0));
    SetTextColor(s.dc, RGB(255, 255, 255));
    // The background mode stays opaque: each character fills its own cell with black first.

    s.font = CreateFontA(height, 0, 0, 0, bold ? 900 : 400, italic ? TRUE : FALSE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face);
    if (!s.font) {
        s.releaseBitmapAndDc();
        delete state_;
        throw "Font failed to create truetype";
    }
    s.oldFont = SelectObject(s.dc, s.font);
}

FontRaster::~FontRaster() {
    state_->releaseFont();
    state_->releaseBitmapAndDc();
    delete state_;
}

void FontRaster::charWidths(int32_t advance[256]) {
    INT widths[256];
    if (!GetCharWidth32A(state_->dc, 0, 255, widths) && !GetCharWidthA(state_->dc, 0, 255, widths))
        throw "Font failed to get character widths";
    for (int c = 0; c < 256; ++c) advance[c] = static_cast<int32_t>(widths[c]);
}

void FontRaster::drawChar(int code, int left, int top) {
    const char text = static_cast<char>(code);
    TextOutA(state_->dc, left, top, &text, 1);
}

const uint8_t* FontRaster::pixels() {
    GdiFlush();
    return static_cast<const uint8_t*>(state_->bits);
}
