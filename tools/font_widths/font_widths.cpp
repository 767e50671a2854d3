// Prints the platform font raster's advance widths for the show's face, one "code width" line per
// character code, so the Windows and Linux renderers can be compared. With a file name it also
// writes the atlas bitmap (cells placed as the atlas places them) as a grey PGM, top row first.
#include "text2d/font_atlas.h"
#include "base/platform.h"

#include <cstdio>

int main(int argc, char** argv) {
    try {
        FontRaster raster("Arial", 42, true, false, atlasSize);
        int32_t advance[256];
        raster.charWidths(advance);
        for (int c = 0; c < 256; ++c) std::printf("%d %d\n", c, static_cast<int>(advance[c]));
        if (argc > 1) {
            const int rowHeight = atlasRowHeight(42);
            GlyphCell cells[256];
            const int placed = placeGlyphs(advance, rowHeight, glyphGap(false), cells);
            for (int c = 0; c < placed; ++c)
                raster.drawChar(c, cells[c].right - advance[c], cells[c].bottom - rowHeight);
            const uint8_t* bits = raster.pixels();
            FILE* out = std::fopen(argv[1], "wb");
            if (!out) return 1;
            std::fprintf(out, "P5\n%d %d\n255\n", atlasSize, atlasSize);
            for (int y = atlasSize - 1; y >= 0; --y)
                for (int x = 0; x < atlasSize; ++x) std::fputc(bits[(y * atlasSize + x) * 4], out);
            std::fclose(out);
        }
    } catch (const char* text) {
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    return 0;
}
