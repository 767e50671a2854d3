// Text drawing, the caption overlay and the intro scene as GL call sequences, over the show's
// FreeType atlas.
#include "app/captions.h"
#include "app/show.h"
#include "gfx/texture.h"
#include "scenes/scenes.h"
#include "tests/support/recording_gl.h"
#include "text2d/draw_text.h"
#include "text2d/font_atlas.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The atlas is built once and shared by all tests of the suite, so a change one test made to it
// would be seen by the tests after it. The recording is cleared before each test instead.
class TextGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { atlas = new FontAtlas("Arial", 42, true, false); }
    static void TearDownTestSuite() {
        delete atlas;
        atlas = nullptr;
    }
    void SetUp() override { clearGlCalls(); }
    static float width(const char* text) {
        float w = 0;
        // The cast keeps the index from going negative for codes above 127 where char is signed.
        for (const char* p = text; *p; ++p) w += static_cast<float>(atlas->advance[static_cast<unsigned char>(*p)]);
        return w;
    }
    static FontAtlas* atlas;
};
FontAtlas* TextGl::atlas = nullptr;

std::vector<double> args(std::initializer_list<double> v) { return v; }

// Where the text drawn last ends: the right edge of its last quad.
double lastQuadRight() {
    const auto vertices = callsNamed("glVertex2f");
    // A quad's corners come upper left, upper right, lower right, lower left, so the last vertex
    // but one is the lower right corner. With no vertices the answer is 0.
    return vertices.empty() ? 0 : vertices[vertices.size() - 2].args[0];
}

// What one visible caption drew: its colour alpha, the translation and how many quads.
struct Drawn {
    double alpha, x, y;
    int quads;
};
// Splits the recording into captions: a glColor4f opens an entry, and the translation and vertices
// that follow belong to it. Calls before the first colour are screen set-up and are skipped. If an
// entry has several translations, the last one counts.
std::vector<Drawn> drawnCaptions() {
    std::vector<Drawn> out;
    for (const GlCall& c : glCalls()) {
        if (c.name == "glColor4f") out.push_back({c.args[3], 0, 0, 0});
        if (out.empty()) continue;
        if (c.name == "glTranslatef") out.back().x = c.args[0], out.back().y = c.args[1];
        if (c.name == "glVertex2f") ++out.back().quads;
    }
    // Until here the field holds vertices, four to a quad.
    for (Drawn& d : out) d.quads /= 4;
    return out;
}
}  // namespace

TEST_F(TextGl, QuadsRunFromThePenWithTheAtlasCells) {
    drawText(*atlas, 5, 9, "Zarnex");
    const auto& c = glCalls();
    // One bind, one glBegin, eight calls for each of the six letters (four pairs of texture
    // coordinate and vertex) and one glEnd make 51. The indexes below rest on this layout.
    ASSERT_EQ(c.size(), 2u + 6 * 8 + 1) << callNames();
    EXPECT_EQ(c[0].name, "glBindTexture");
    EXPECT_EQ(c[0].args, args({GL_TEXTURE_2D, double(atlas->texture->id)}));
    EXPECT_EQ(c[1].name, "glBegin");
    EXPECT_EQ(c[1].args[0], GL_QUADS);
    EXPECT_EQ(c.back().name, "glEnd");
    // First quad: 'Z', lower-left corner at the pen, 55 units high, corners in cell order.
    const float* st = atlas->glyphCoords[static_cast<int>('Z')];
    const double right = 5 + atlas->advance[static_cast<int>('Z')];
    const std::vector<std::vector<double>> corners = {{5, 64}, {right, 64}, {right, 9}, {5, 9}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(c[2 + 2 * k].name, "glTexCoord2f");
        EXPECT_EQ(c[2 + 2 * k].args, args({st[2 * k], st[2 * k + 1]})) << k;
        EXPECT_EQ(c[3 + 2 * k].name, "glVertex2f");
        EXPECT_EQ(c[3 + 2 * k].args, corners[k]) << k;
    }
    // The second quad starts where the first ended; the last ends at the right end of the text.
    EXPECT_EQ(c[11].args, args({right, 64}));
    // Of the 51 calls the last is glEnd at 50. The last quad's vertices are at 43, 45, 47 and 49,
    // so size - 4 = 47 is its lower right corner.
    EXPECT_EQ(c[c.size() - 4].args, args({5 + width("Zarnex"), 9}));
}

TEST_F(TextGl, FormatsAndCutsTo255Characters) {
    drawText(*atlas, 0, 0, "%s", "");
    // Empty text still binds the texture and opens and closes an empty batch.
    EXPECT_EQ(callNames(), "glBindTexture glBegin glEnd");

    clearGlCalls();
    drawText(*atlas, 1, 2, "%d%%%c", 42, 'x');
    // The format gives "42%x", four characters and so 16 vertices.
    EXPECT_EQ(countCalls("glVertex2f"), 4 * 4);
    EXPECT_EQ(lastQuadRight(), 1 + width("42%x"));

    clearGlCalls();
    const std::string longText(300, 'a');
    drawText(*atlas, 0, 0, "%s", longText.c_str());
    EXPECT_EQ(countCalls("glVertex2f"), 255 * 4);
    EXPECT_EQ(countCalls("glBegin"), 1);
    EXPECT_EQ(countCalls("glBindTexture"), 1);
    EXPECT_EQ(lastQuadRight(), 255 * width("a"));
}

TEST_F(TextGl, CaptionsBeforeOneSecondOnlySwitchAndPush) {
    drawCaptions(0.99f, *atlas);
    std::string expected =
        "glEnable glBlendFunc glDisable glMatrixMode glPushMatrix glLoadIdentity gluOrtho2D "
        "glMatrixMode glPushMatrix glLoadIdentity";
    // A row that is not showing still pushes and pops its matrix, so the expected sequence grows
    // with the table.
    for (int i = 0; i < captionCount; ++i) expected += " glPushMatrix glPopMatrix";
    expected += " glMatrixMode glPopMatrix glMatrixMode glPopMatrix glEnable glDisable";
    EXPECT_EQ(callNames(), expected);
    const auto& c = glCalls();
    EXPECT_EQ(c[0].args[0], GL_BLEND);
    EXPECT_EQ(c[1].args, args({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(c[2].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(c[6].args, args({0, 640, 0, 480}));
    EXPECT_EQ(c[c.size() - 2].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(c.back().args[0], GL_BLEND);
}

// A caption's time is half-open: it is drawn at start and no longer at start + duration.
TEST_F(TextGl, EveryCaptionShowsFromItsStartUntilJustBeforeItsEnd) {
    for (int row = 0; row < captionCount; ++row) {
        const Caption& cap = captionTable[row];
        const int length = static_cast<int>(std::strlen(cap.text));
        // Other captions may be up at the same time, so a row is recognised by its exact position
        // and by one quad for each character, spaces included. The position is worked out in
        // float, since the comparison has no tolerance.
        auto shown = [&](float t) {
            clearGlCalls();
            drawCaptions(t, *atlas);
            const double x = cap.x + cap.vx * (t - cap.start), y = cap.y + cap.vy * (t - cap.start);
            for (const Drawn& d : drawnCaptions())
                if (d.x == x && d.y == y && d.quads == length) return true;
            return false;
        };
        EXPECT_TRUE(shown(cap.start)) << "row " << row + 1;
        EXPECT_FALSE(shown(cap.start + cap.duration)) << "row " << row + 1;
    }
    // At its start a caption is fully transparent.
    clearGlCalls();
    drawCaptions(1.0f, *atlas);
    const auto first = drawnCaptions();
    // Alpha 0 does not mean skipped: both captions are drawn in full, which is how the test above
    // can find a row at its very start.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].alpha, 0);
    EXPECT_EQ(first[1].alpha, 0);
}

// Alpha is 4p(1 - p), where p is the part of the caption's time that has passed. Rows 1 and 2 run
// from 1 s to 6 s: at 2 s p is 0.2 and alpha 0.64, at 3.5 s p is 0.5 and alpha peaks at 1. By then
// 2.5 s at 50 units per second have moved them 125 units, to 125 and 325.
TEST_F(TextGl, CaptionAlphaRisesAndFallsWhileTheTextDrifts) {
    struct Case {
        float t;
        std::vector<Drawn> drawn;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        // Rows 1 and 2 rise from the bottom edge and fall from 450 at 50 units per second.
        {3.5f, {{1.0, 275, 125, 4}, {1.0, 275, 325, 4}}},
        {2.0f, {{4 * 0.2f * (1 - 0.2f), 275, 50, 4}, {4 * 0.2f * (1 - 0.2f), 275, 400, 4}}},
        // Row 4 drifts right at 50 units per second.
        {20.5f, {{4 * (2.5f / 6) * (1 - 2.5f / 6), 185, 100, 8}}},
        // Rows 14 and 15 share their time; 15 is drawn over 14.
        {74.0f, {{1.0, 175, 320, 32}, {1.0, 170, 280, 20}}},
    };
    // clang-format on
    for (const Case& k : cases) {
        clearGlCalls();
        drawCaptions(k.t, *atlas);
        const auto drawn = drawnCaptions();
        ASSERT_EQ(drawn.size(), k.drawn.size()) << k.t;
        for (size_t i = 0; i < drawn.size(); ++i) {
            // Alpha is a product of rounded floats and gets a small tolerance; the positions below
            // must match exactly.
            EXPECT_FLOAT_EQ(drawn[i].alpha, k.drawn[i].alpha) << k.t << " #" << i;
            EXPECT_EQ(drawn[i].x, k.drawn[i].x) << k.t << " #" << i;
            EXPECT_EQ(drawn[i].y, k.drawn[i].y) << k.t << " #" << i;
            EXPECT_EQ(drawn[i].quads, k.drawn[i].quads) << k.t << " #" << i;
        }
    }
}

// glScalef multiplies the current matrix, so from 80 s the two factors combine: 0.7 * 0.5 = 0.35.
TEST_F(TextGl, OverlayShrinksToPointSevenAt60AndPointThreeFiveAt80) {
    struct Case {
        float t;
        std::vector<std::vector<double>> scales;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {59.9f, {}},
        {60.0f, {{0.7f, 0.7f, 1}}},
        {79.9f, {{0.7f, 0.7f, 1}}},
        {80.0f, {{0.7f, 0.7f, 1}, {0.5f, 0.5f, 1}}},
    };
    // clang-format on
    for (const Case& k : cases) {
        clearGlCalls();
        drawCaptions(k.t, *atlas);
        // The overlay scales sit between the screen set-up and the first caption's push.
        std::vector<std::vector<double>> scales;
        const auto& c = glCalls();
        // The ten set-up calls contain two pushes of their own, so the search starts after them.
        // Stopping at the next push keeps the captions' own scales out.
        for (size_t i = 10; i < c.size() && c[i].name != "glPushMatrix"; ++i)
            if (c[i].name == "glScalef") scales.push_back(c[i].args);
        EXPECT_EQ(scales, k.scales) << k.t;
    }
    // Each caption's own scale is 1 + 0.
    clearGlCalls();
    drawCaptions(132.5f, *atlas);
    EXPECT_EQ(callsNamed("glScalef").back().args, args({1, 1, 1}));
}

TEST_F(TextGl, IntroStacks25CopiesWithTheFadingColour) {
    const SceneInputs in{atlas, nullptr, 0.0f};
    struct Case {
        float t;
        float alpha;
    };
    // The expected alpha is 0.8p(1 - p) with p = (t - 5) / 15, which peaks at 0.2 at 12.5 s.
    // Before 5 s p is negative and so is alpha, about -0.12 at 3 s: the scene passes it on
    // unclamped.
    for (const Case& k : {Case{3, 4 * (-2.0f / 15) * (1 + 2.0f / 15) * 0.2f}, Case{5, 0}, Case{12.5f, 0.2f},
                          Case{15, 0.8f * (2.0f / 3) * (1.0f / 3)}}) {
        clearGlCalls();
        drawIntroScene(in, k.t);
        const auto colour = callsNamed("glColor4f");
        ASSERT_EQ(colour.size(), 1u);
        EXPECT_EQ(colour[0].args[0], 0.3f);
        EXPECT_EQ(colour[0].args[1], 0.5f);
        EXPECT_EQ(colour[0].args[2], 0.8f);
        EXPECT_NEAR(colour[0].args[3], k.alpha, 1e-6) << k.t;
        EXPECT_EQ(countCalls("glBegin"), 25);
        EXPECT_EQ(countCalls("glVertex2f"), 25 * 6 * 4);
        EXPECT_EQ(countCalls("glPushMatrix"), 25);
        EXPECT_EQ(countCalls("glPopMatrix"), 25);
    }
    // The per-copy transform at t = 10: one step nearer each copy, then the drifting stack.
    const auto translations = callsNamed("glTranslatef");
    clearGlCalls();
    drawIntroScene(in, 10);
    const auto& c = glCalls();
    std::string head;
    for (size_t i = 0; i < 13; ++i) head += c[i].name + " ";
    EXPECT_EQ(head,
              "glClear glLoadIdentity glEnable glBlendFunc glDepthMask glTranslatef glColor4f glTranslatef "
              "glPushMatrix glTranslatef glScalef glTranslatef glBindTexture ");
    EXPECT_EQ(c[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(c[3].args, args({GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(c[4].args[0], GL_FALSE);
    EXPECT_EQ(c[5].args, args({0, 0, -3}));
    // This step comes before the push, so the matching pop does not undo it and it carries over to
    // the next copy.
    EXPECT_EQ(c[7].args, args({0, 0, 0.1f}));
    EXPECT_EQ(c[9].args, args({0, 0, 2 - 0.9f * 10}));
    EXPECT_EQ(c[10].args, args({0.02f, 0.02f, 0.02f}));
    // The scale is already in the matrix, so this offset shrinks with it to (-1.3, -0.7, 0.5). At
    // 10 s the first copy therefore lies at a depth of about -3 + 0.1 - 7 + 0.5 = -9.4.
    EXPECT_EQ(c[11].args, args({-65, -35, 25}));
    // The head ends with the bind at 12; glBegin and the first texture coordinate follow, so 15 is
    // the first letter's upper left corner.
    EXPECT_EQ(c[15].args, args({5, 9 + 55}));  // the text's pen at (5, 9)
    const size_t n = c.size();
    EXPECT_EQ(c[n - 3].name + " " + c[n - 2].name + " " + c[n - 1].name, "glLoadIdentity glDepthMask glDisable");
    EXPECT_EQ(c[n - 2].args[0], GL_TRUE);
    EXPECT_EQ(c[n - 1].args[0], GL_BLEND);
}
