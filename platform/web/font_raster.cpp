// Browser font raster: the face drawn with the page's Canvas 2D text into an off-screen canvas
// at the same cell positions and with the same metrics the desktop renderers give (the font
// size that makes ascent + descent the cell height, rounded advances, baseline at the cell
// top + ascent), then copied into the bottom-up 32-bit bitmap.
#include "base/platform.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <new>

// The canvas and its metrics live in Module.zarnexFont while the raster exists. Codes are
// bytes of the ANSI code page 1252. Returns the ascent in pixels, or -1 without a 2D canvas.
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, webFontOpen, (const char* face, int height, int bold, int italic, int size), {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = size;
    const context = canvas.getContext("2d");
    if (!context) return -1;
    const style = (italic ? "italic " : "") + (bold ? "900 " : "400 ");
    const family = String.fromCharCode(34) + UTF8ToString(face) + String.fromCharCode(34);
    context.font = style + "100px " + family;
    const probe = context.measureText("M");
    const up = probe.fontBoundingBoxAscent, down = probe.fontBoundingBoxDescent;
    const scale = up + down > 0 ? height / (up + down) : height / 100;
    context.font = style + (100 * scale) + "px " + family;
    context.textBaseline = "alphabetic";
    context.fillStyle = "#000";
    context.fillRect(0, 0, size, size);
    const decoder = new TextDecoder("windows-1252");
    const chars = [];
    for (let code = 0; code < 256; ++code) chars.push(decoder.decode(new Uint8Array([code])));
    Module.zarnexFont = {canvas: canvas, context: context, chars: chars, ascent: Math.round(up * scale)};
    return Module.zarnexFont.ascent;
});

EM_JS(int, webFontWidth, (int code), {
    const f = Module.zarnexFont;
    return Math.round(f.context.measureText(f.chars[code]).width);
});
// clang-format on

// An opaque cell: black first, then the character in white.
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, webFontDraw, (int code, int left, int top, int cellHeight), {
    const f = Module.zarnexFont;
    const c = f.context;
    c.fillStyle = "#000";
    c.fillRect(left, top, Math.round(c.measureText(f.chars[code]).width), cellHeight);
    c.fillStyle = "#fff";
    c.fillText(f.chars[code], left, top + f.ascent);
});
// clang-format on

// The canvas is top row first, RGBA; the bitmap is bottom row first, blue, green, red, reserved.
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, webFontPixels, (uint8_t* bits, int size), {
    const image = Module.zarnexFont.context.getImageData(0, 0, size, size).data;
    for (let y = 0; y < size; ++y) {
        let from = y * size * 4;
        let to = bits + (size - 1 - y) * size * 4;
        for (let x = 0; x < size; ++x, from += 4, to += 4) {
            HEAPU8[to] = image[from + 2];
            HEAPU8[to + 1] = image[from + 1];
            HEAPU8[to + 2] = image[from];
            HEAPU8[to + 3] = 0;
        }
    }
});

EM_JS(void, webFontClose, (), { Module.zarnexFont = null; });
// clang-format on

struct FontRaster::State {
    ~State() {
        delete[] bits;
        webFontClose();
    }
    uint8_t* bits = nullptr;
    int cellHeight = 0;
    int size = 0;
};

FontRaster::FontRaster(const char* face, int height, bool bold, bool italic, int size) {
    // The failure texts are the desktop renderers', step for step.
    auto s = std::make_unique<State>();
    if (height <= 0) throw "Font failed to create truetype";
    if (webFontOpen(face, height, bold, italic, size) < 0) throw "Font failed to create memory DC";
    s->bits = new (std::nothrow) uint8_t[static_cast<size_t>(size) * size * 4]();
    if (!s->bits) throw "Font failed to create memory DIB section";
    s->cellHeight = height;
    s->size = size;
    state_ = s.release();
}

FontRaster::~FontRaster() { delete state_; }

void FontRaster::charWidths(int32_t advance[256]) {
    for (int code = 0; code < 256; ++code) advance[code] = webFontWidth(code);
}

void FontRaster::drawChar(int code, int left, int top) { webFontDraw(code, left, top, state_->cellHeight); }

const uint8_t* FontRaster::pixels() {
    webFontPixels(state_->bits, state_->size);
    return state_->bits;
}
