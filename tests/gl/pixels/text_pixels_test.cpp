// The intro and the captions on real (software) GL with the FreeType atlas: what a viewer sees.
// With ZARNEX_WRITE_STILLS set, each picture is also written to docs/ as a still.
#include "app/captions.h"
#include "app/view.h"
#include "app/show.h"
#include "scenes/scenes.h"
#include "text2d/font_atlas.h"
#include "text2d/screen.h"
#include "platform/headless/offscreen_gl.h"
#include "tools/common/png_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// What the scenes draw with, built by the suite.
SceneInputs inputs{nullptr, nullptr, 0.0f};
constexpr int W = 1024, H = 768;
constexpr double unit = W / 640.0;  // overlay units to pixels (the same both ways)

// Lit pixels' bounding box, top-down pixel rows.
struct Box {
    int left = W, top = H, right = -1, bottom = -1;
    int count = 0;
};

class TextPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl = new OffscreenGl(W, H);
        resizeView(W, H);
        glEnable(GL_DEPTH_TEST);
        setTexturing(true);
        inputs.font = new FontAtlas("Arial", 42, true, false);
    }
    static void TearDownTestSuite() {
        delete inputs.font;
        inputs.font = nullptr;
        delete gl;
        gl = nullptr;
    }

    // A show frame: the intro below 15 s, else a black frame standing in for the cube scenes; then the overlay.
    static std::vector<uint8_t> frame(float t, bool captions = true) {
        if (t < 15) {
            drawIntroScene(inputs, t);
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
        }
        if (captions) drawCaptions(t, *inputs.font);
        return gl->readPixels();
    }

    static Box lit(const std::vector<uint8_t>& f, int threshold = 1) {
        Box b;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgba p = pixelAt(f, W, x, y);
                if (std::max({p.r, p.g, p.b}) < threshold) continue;
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
        return b;
    }

    static double textWidth(const char* text) {
        double w = 0;
        for (const char* p = text; *p; ++p) w += inputs.font->advance[static_cast<unsigned char>(*p)];
        return w;
    }

    static void still(const char* name, const std::vector<uint8_t>& f) {
        if (!std::getenv("ZARNEX_WRITE_STILLS")) return;
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < f.size(); i += 4) rgb.insert(rgb.end(), f.begin() + i, f.begin() + i + 3);
        EXPECT_TRUE(writePng(std::string(ZARNEX_DOCS_DIR) + "/" + name, W, H, 3, rgb));
    }

    static OffscreenGl* gl;
};
OffscreenGl* TextPixels::gl = nullptr;
}  // namespace

TEST_F(TextPixels, IntroIsBlackBeforeFiveSecondsApartFromCaptions) {
    for (float t : {0.0f, 2.5f, 4.99f}) EXPECT_EQ(lit(frame(t, false)).count, 0) << t;

    // At 3.5 s the two first captions stand at full alpha, 125 units up and 125 units down.
    const auto f = frame(3.5f);
    still("intro_captions_3s.png", f);
    // Each caption's quads, in pixels: pen x 275, pen y 125 and 325, 55 units high.
    int inside = 0;
    for (auto [penY, text] : {std::pair{125.0, "31+4"}, std::pair{325.0, "w5eT"}}) {
        const double x0 = 275 * unit, x1 = (275 + textWidth(text)) * unit;
        const int top = static_cast<int>(H - (penY + 55) * unit), bottom = static_cast<int>(H - penY * unit);
        Box b;
        int grey = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = static_cast<int>(x0); x <= static_cast<int>(x1) + 1; ++x) {
                const Rgba p = pixelAt(f, W, x, y);
                if (p.r == 0) continue;
                if (p.g != p.r || p.b != p.r) ++grey;
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
        EXPECT_GT(b.count, 200) << penY;
        EXPECT_EQ(grey, 0) << penY;  // white text
        // The letters fill the upper part of the quad: the lower 13 of 55 rows (and more) stay dark.
        EXPECT_LE(b.bottom, bottom - static_cast<int>(13 * unit)) << penY;
        inside += b.count;
    }
    EXPECT_EQ(lit(f).count, inside);  // nothing outside the two captions
}

TEST_F(TextPixels, IntroWordGlowsLightBlueInTheCentreAt12s) {
    const auto f = frame(12.5f);  // no caption between 6 s and 14 s
    still("intro_12s.png", f);
    const Box b = lit(f, 16);
    ASSERT_GT(b.count, 2000);
    // The word stands near the middle of the screen and is wider than it is high.
    EXPECT_NEAR((b.left + b.right) / 2.0, W / 2.0, 120);
    EXPECT_NEAR((b.top + b.bottom) / 2.0, H / 2.0, 80);
    EXPECT_GT(b.right - b.left, 2 * (b.bottom - b.top));
    EXPECT_LT(b.right - b.left, W / 2);
    // Light blue: blue strongest, then green, then red; the core where the copies overlap saturates.
    double r = 0, g = 0, bl = 0;
    int white = 0, notBlue = 0;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x) {
            const Rgba p = pixelAt(f, W, x, y);
            if (std::max({p.r, p.g, p.b}) < 16) continue;
            r += p.r, g += p.g, bl += p.b;
            if (p.b < p.g || p.g < p.r) ++notBlue;
            if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
        }
    EXPECT_EQ(notBlue, 0);
    EXPECT_GT(bl, g);
    EXPECT_GT(g, r);
    EXPECT_GT(white, 0);
}

TEST_F(TextPixels, CreditsScrollUpAtTheLeft) {
    // 110 s: rows 16 to 30 are all on screen; nothing enters or leaves in the next second.
    const auto f = frame(110.0f);
    still("credits_110s.png", f);
    const Box a = lit(f);
    const Box b = lit(frame(111.0f));
    ASSERT_GT(a.count, 1000);
    // Pen x 20 at 0.35 scale: 7 units from the left edge; the list is left-aligned and short of the middle+.
    EXPECT_NEAR(a.left, 7 * unit, 4);
    EXPECT_LT(a.right, 0.75 * W);
    // 42 units per second at 0.35 scale: 14.7 units up.
    EXPECT_NEAR(a.top - b.top, 14.7 * unit, 2);
    EXPECT_NEAR(a.bottom - b.bottom, 14.7 * unit, 2);
}

TEST_F(TextPixels, TheEndStandsAloneAt132s) {
    const auto f = frame(132.5f);
    still("the_end_132s.png", f);
    const Box b = lit(f);
    ASSERT_GT(b.count, 200);
    // Pen at (850, 650) scaled by 0.35: (297.5, 227.5) of the 640 x 480 overlay.
    const double penX = 297.5 * unit, penY = H - 227.5 * unit, quadTop = H - (227.5 + 55 * 0.35) * unit;
    EXPECT_GE(b.left, penX - 1);
    EXPECT_LE(b.right, penX + textWidth("The End") * 0.35 * unit + 1);
    EXPECT_GE(b.top, quadTop - 1);
    EXPECT_LE(b.bottom, penY - 13 * 0.35 * unit);
    // White at the middle of its time.
    EXPECT_EQ(pixelAt(f, W, b.left, b.top).r, pixelAt(f, W, b.left, b.top).b);
    EXPECT_EQ(lit(frame(135.0f)).count, 0);  // gone at its end
}
