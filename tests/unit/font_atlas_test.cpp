// The atlas layout: the placement walk on given advances, the show's atlas from the FreeType
// raster (rows, cells, texture coordinates, texture upload) and the raster's baseline.
#include "tests/support/recording_gl.h"
#include "text2d/font_atlas.h"
#include "base/platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {
std::vector<int32_t> uniform(int32_t width) { return std::vector<int32_t>(256, width); }

int placeAll(const std::vector<int32_t>& advance, int rowHeight, int gap, GlyphCell cells[256]) {
    return placeGlyphs(advance.data(), rowHeight, gap, cells);
}
}  // namespace

TEST(GlyphWalk, FillsRowsLeftToRightWithGap) {
    GlyphCell cells[256];
    // 100-pixel codes: 4 per row (100, 202, 304, 406; 508 + ... no: 406 + 102 = 508 fits, 610 does not).
    const int placed = placeAll(uniform(100), 55, 2, cells);
    EXPECT_EQ(cells[0].right, 100);
    EXPECT_EQ(cells[1].right, 202);
    EXPECT_EQ(cells[4].right, 508);
    EXPECT_EQ(cells[4].bottom, 55);
    EXPECT_EQ(cells[5].right, 100);  // the code that did not fit opens the next row
    EXPECT_EQ(cells[5].bottom, 110);
    EXPECT_EQ(placed, 5 * 9);  // nine rows: bottoms 55 ... 495
    EXPECT_EQ(cells[placed - 1].bottom, 495);
}

TEST(GlyphWalk, ItalicGapIsFour) {
    GlyphCell cells[256];
    placeAll(uniform(100), 55, glyphGap(true), cells);
    EXPECT_EQ(cells[1].right, 204);
    EXPECT_EQ(cells[4].bottom, 110);  // 100, 204, 308, 412 fit; 516 does not
    EXPECT_EQ(glyphGap(false), 2);
}

TEST(GlyphWalk, CodeTooWideForAnyRowEndsTheWalk) {
    for (int32_t width : {512, 600}) {
        std::vector<int32_t> advance = uniform(10);
        advance[5] = width;
        GlyphCell cells[256];
        EXPECT_EQ(placeAll(advance, 55, 2, cells), 5) << width;
    }
    std::vector<int32_t> advance = uniform(10);
    advance[5] = 511;  // fits alone in a fresh row
    GlyphCell cells[256];
    placeAll(advance, 55, 2, cells);
    EXPECT_EQ(cells[5].right, 511);
    EXPECT_EQ(cells[5].bottom, 110);
}

TEST(GlyphWalk, StopsAfterCode255AndOnDegenerateRows) {
    GlyphCell cells[256];
    // Narrow codes all fit: the walk stops at 255 without reading past the table.
    EXPECT_EQ(placeAll(uniform(1), 55, 2, cells), 256);
    EXPECT_EQ(cells[255].bottom, 110);
    EXPECT_EQ(placeAll(uniform(10), 0, 2, cells), 0);
    EXPECT_EQ(placeAll(uniform(10), 600, 2, cells), 0);
    EXPECT_EQ(atlasRowHeight(42), 55);
}

class ShowAtlas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clearGlCalls();
        atlas = new FontAtlas("Arial", 42, true, false);
        uploads = glCalls();
    }
    static void TearDownTestSuite() {
        delete atlas;
        atlas = nullptr;
    }
    static FontAtlas* atlas;
    static std::vector<GlCall> uploads;
};
FontAtlas* ShowAtlas::atlas = nullptr;
std::vector<GlCall> ShowAtlas::uploads;

TEST_F(ShowAtlas, NineRowsFromCodeZeroCoverPrintableCodes) {
    EXPECT_EQ(atlas->rowHeight, 55);
    GlyphCell cells[256];
    const int placed = placeGlyphs(atlas->advance, 55, 2, cells);
    EXPECT_GT(placed, 126);
    std::set<int> bottoms;
    for (int c = 0; c < placed; ++c) bottoms.insert(cells[c].bottom);
    EXPECT_EQ(bottoms, (std::set<int>{55, 110, 165, 220, 275, 330, 385, 440, 495}));
    // Codes without a cell keep zero coordinates: the bitmap's bottom-left texel, below the last
    // row and never drawn, so such a code draws an invisible quad.
    ASSERT_LT(placed, 256);
    for (float v : atlas->glyphCoords[255]) EXPECT_EQ(v, 0.0f);
    // Known widths of the face (the Windows renderer reports the same).
    EXPECT_EQ(atlas->advance[int('A')], 27);
    EXPECT_EQ(atlas->advance[int('W')], 36);
    EXPECT_EQ(atlas->advance[int(' ')], 11);
}

TEST_F(ShowAtlas, CellCoordinatesFollowTheWalk) {
    GlyphCell cells[256];
    const int placed = placeGlyphs(atlas->advance, 55, 2, cells);
    for (int c : {0, int('A'), int('z'), placed - 1}) {
        const float x = static_cast<float>(cells[c].right);
        const float y = static_cast<float>(cells[c].bottom);
        const float s0 = (x - static_cast<float>(atlas->advance[c])) / 512;
        const float s1 = x / 512;
        const float top = 1 - (y - 55) / 512;
        const float bottom = 1 - y / 512;
        const float expected[8] = {s0, top, s1, top, s1, bottom, s0, bottom};
        for (int k = 0; k < 8; ++k)
            EXPECT_FLOAT_EQ(atlas->glyphCoords[c][k], expected[k]) << c << " corner value " << k;
    }
    // The first code starts at the top-left corner of the bitmap: t = 1 at its top.
    EXPECT_EQ(atlas->glyphCoords[0][0], 0.0f);
    EXPECT_EQ(atlas->glyphCoords[0][1], 1.0f);
    EXPECT_EQ(atlas->glyphCoords[0][5], 1.0f - 55.0f / 512);
}

TEST_F(ShowAtlas, UploadsOne512SquareRgbaLevel) {
    std::vector<std::string> names;
    for (const GlCall& c : uploads) names.push_back(c.name);
    EXPECT_EQ(std::count(names.begin(), names.end(), "glGenTextures"), 1);
    const auto images = std::count(names.begin(), names.end(), "glTexImage2D");
    ASSERT_EQ(images, 1);  // quality 1: one level despite the mipmap flag
    for (const GlCall& c : uploads)
        if (c.name == "glTexImage2D") {
            EXPECT_EQ(c.args[2], GL_RGBA);
            EXPECT_EQ(c.args[3], 512);
            EXPECT_EQ(c.args[4], 512);
        }
}

TEST(ShowAtlasLifetime, DeletingTheAtlasReleasesItsTexture) {
    const size_t before = liveTextureNames().size();
    auto* atlas = new FontAtlas("Arial", 42, true, false);
    EXPECT_EQ(liveTextureNames().size(), before + 1);
    delete atlas;
    EXPECT_EQ(liveTextureNames().size(), before);
}

TEST(ShowAtlasItalic, CellsLeaveFourPixelsAndAdvancesStayAsReported) {
    FontAtlas atlas("Arial", 42, true, true);
    const float gap = (atlas.glyphCoords[1][0] - atlas.glyphCoords[0][2]) * 512;
    EXPECT_FLOAT_EQ(gap, 4.0f);
    EXPECT_FLOAT_EQ((atlas.glyphCoords[int('B')][2] - atlas.glyphCoords[int('B')][0]) * 512, atlas.advance[int('B')]);
}

// The raster: white coverage in the colour bytes, nothing in the fourth, rows bottom first, and
// the baseline where the Windows renderer puts it (cell top + ascent, 34 of the 42-pixel cell).
TEST(FreeTypeRaster, DrawsCoverageAboveTheBaselineBottomRowFirst) {
    FontRaster raster("Arial", 42, true, false, atlasSize);
    int32_t advance[256];
    raster.charWidths(advance);
    raster.drawChar('H', 100, 200);
    const uint8_t* bits = raster.pixels();
    int topRow = 512, bottomRow = -1, left = 512, right = -1;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint8_t* p = bits + ((511 - y) * 512 + x) * 4;
            EXPECT_EQ(p[3], 0);
            if (p[0] == 0) continue;
            EXPECT_EQ(p[1], p[0]);
            EXPECT_EQ(p[2], p[0]);
            topRow = std::min(topRow, y);
            bottomRow = std::max(bottomRow, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_EQ(bottomRow, 200 + 34 - 1);
    EXPECT_NEAR(bottomRow - topRow + 1, 26, 1);  // cap height of the face at this size
    EXPECT_GE(left, 100);
    EXPECT_LT(right, 100 + advance[int('H')]);
}
