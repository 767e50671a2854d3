// Linux font raster: the face found through fontconfig and drawn with FreeType into the same
// bottom-up 32-bit bitmap, at the same cell positions and with the same metrics the Windows
// renderer gives (cell height, rounded advances, baseline at the cell top + ascent).
#include "base/platform.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

struct FontRaster::State {
    ~State() {
        if (face) FT_Done_Face(face);
        delete[] bits;
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    uint8_t* bits = nullptr;
    int cellHeight = 0;
    int ascent = 0;
    int size = 0;
};

namespace {
// Codes are bytes of the ANSI code page 1252; 0x80 to 0x9F differ from Latin-1.
const uint16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

FT_ULong unicodeOf(int code) { return code >= 0x80 && code < 0xA0 ? cp1252High[code - 0x80] : FT_ULong(code); }

// The face file fontconfig picks for a family name, weight and slant (a name it does not know
// gets its closest substitute, as the Windows font mapper does).
std::string findFace(const char* family, bool bold, bool italic, int* index) {
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(bold ? 900 : 400));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// The renderer's ascent for a cell height: the cell is split in the proportion of the face's
// Windows ascent and descent, rounded to whole pixels.
int cellAscent(FT_Face face, int cellHeight) {
    long up = face->ascender;
    long down = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        up = os2->usWinAscent;
        down = os2->usWinDescent;
    }
    if (up + down <= 0) return cellHeight;
    return static_cast<int>(std::lround(static_cast<double>(up) * cellHeight / static_cast<double>(up + down)));
}
}  // namespace

FontRaster::FontRaster(const char* faceName, int height, bool bold, bool italic, int size) {
    // The failure texts are the Windows renderer's, step for step: library for the memory DC,
    // pixel buffer for the DIB section, face for the TrueType font.
    auto s = std::make_unique<State>();
    if (FT_Init_FreeType(&s->library) != 0) throw "Font failed to create memory DC";
    s->bits = new (std::nothrow) uint8_t[static_cast<size_t>(size) * size * 4]();
    if (!s->bits) throw "Font failed to create memory DIB section";
    int index = 0;
    const std::string path = findFace(faceName, bold, italic, &index);
    if (path.empty() || height <= 0 || FT_New_Face(s->library, path.c_str(), index, &s->face) != 0)
        throw "Font failed to create truetype";
    // A positive height is the cell height (ascent + descent), as the Windows renderer takes it.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, static_cast<FT_Long>(height) * 64, 0, 0};
    if (FT_Request_Size(s->face, &request) != 0) throw "Font failed to create truetype";
    s->cellHeight = height;
    s->size = size;
    s->ascent = cellAscent(s->face, height);
    state_ = s.release();
}

FontRaster::~FontRaster() { delete state_; }

void FontRaster::charWidths(int32_t advance[256]) {
    for (int code = 0; code < 256; ++code) {
        const FT_UInt glyph = FT_Get_Char_Index(state_->face, unicodeOf(code));
        // Hinted advances are whole pixels, as the Windows renderer reports them.
        if (FT_Load_Glyph(state_->face, glyph, FT_LOAD_DEFAULT) != 0) throw "Font failed to get character widths";
        advance[code] = static_cast<int32_t>((state_->face->glyph->advance.x + 32) >> 6);
    }
}

void FontRaster::drawChar(int code, int left, int top) {
    State& s = *state_;
    const FT_UInt glyph = FT_Get_Char_Index(s.face, unicodeOf(code));
    if (FT_Load_Glyph(s.face, glyph, FT_LOAD_RENDER) != 0) return;
    const FT_GlyphSlot slot = s.face->glyph;
    // Pixel (x, y) with y from the top; the bitmap's memory starts with its bottom row.
    const int n = s.size;
    auto pixel = [&](int x, int y) { return s.bits + (static_cast<size_t>(n - 1 - y) * n + x) * 4; };
    auto inside = [n](int x, int y) { return x >= 0 && x < n && y >= 0 && y < n; };

    // An opaque background: the cell is black before the character goes in.
    const int width = static_cast<int>((slot->advance.x + 32) >> 6);
    for (int y = top; y < top + s.cellHeight; ++y)
        for (int x = left; x < left + width; ++x)
            if (inside(x, y)) std::memset(pixel(x, y), 0, 4);

    const FT_Bitmap& bitmap = slot->bitmap;
    const int x0 = left + slot->bitmap_left;
    const int y0 = top + s.ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = x0 + static_cast<int>(col);
            const int y = y0 + static_cast<int>(row);
            if (!inside(x, y)) continue;
            unsigned coverage = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                coverage = line[col] * 255u / (bitmap.num_grays > 1 ? bitmap.num_grays - 1u : 255u);
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (line[col >> 3] & (0x80u >> (col & 7))) ? 255u : 0u;
            // White over what is there (an overhang into a neighbour's cell blends with it).
            uint8_t* p = pixel(x, y);
            const unsigned value = p[0] + ((255u - p[0]) * coverage + 127u) / 255u;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(value);
        }
    }
}

const uint8_t* FontRaster::pixels() { return state_->bits; }

// Fontconfig loses a buffer while it parses its configuration files; with the leak checker of a
// sanitizer build that would be reported against every program that makes an atlas.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
