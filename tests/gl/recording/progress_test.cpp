// The progress bar's call sequence, its geometry for every step the show uses, and the state it leaves.
#include "app/view.h"
#include "base/settings.h"
#include "tests/support/recording_gl.h"
#include "text2d/screen.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <tuple>

TEST(ProgressBar, FillEndsForEveryStep) {
    const float steps[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    const int ends[] = {138, 198, 258, 318, 378, 438, 498, 557, 618, 677, 738};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(progressFillEnd(steps[i]), ends[i]) << steps[i];
}

TEST(ProgressBar, DrawsFrameAndFillOverAClearedFrame) {
    clearGlCalls();
    drawProgress(0.7f, 1.0f);
    EXPECT_EQ(callNames(),
              "glClear glDisable glDisable glColor3f glMatrixMode glPushMatrix glLoadIdentity gluOrtho2D "
              "glMatrixMode glPushMatrix glLoadIdentity glLineWidth glBegin glVertex2i glVertex2i glVertex2i "
              "glVertex2i glEnd glLineWidth glColor3f glBegin glVertex2i glVertex2i glVertex2i glVertex2i glEnd "
              "glMatrixMode glPopMatrix glMatrixMode glPopMatrix glEnable glEnable");
    const auto& c = glCalls();
    EXPECT_EQ(c[0].args[0], GL_COLOR_BUFFER_BIT);  // colour only: depth is not cleared
    EXPECT_EQ(c[1].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(c[2].args[0], GL_TEXTURE_2D);
    EXPECT_EQ(c[3].args, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(c[7].args, (std::vector<double>{0, 768, 1024, 0}));  // 768 across, 1024 down, y downwards
    EXPECT_EQ(c[11].args[0], 2);
    EXPECT_EQ(c[12].args[0], GL_LINE_LOOP);
    const std::vector<std::vector<double>> frame = {{20, 490}, {748, 490}, {748, 520}, {20, 520}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c[13 + i].args, frame[i]);
    EXPECT_EQ(c[18].args[0], 1);
    EXPECT_EQ(c[19].args, (std::vector<double>{0.3f, 0.6f, 0.9f}));
    EXPECT_EQ(c[20].args[0], GL_QUADS);
    const std::vector<std::vector<double>> fill = {{30, 500}, {557, 500}, {557, 510}, {30, 510}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c[21 + i].args, fill[i]);
    // Leaves texturing and the depth test on, model-view selected.
    EXPECT_EQ(c[26].args[0], GL_PROJECTION);
    EXPECT_EQ(c[28].args[0], GL_MODELVIEW);
    EXPECT_EQ(c[30].args[0], GL_TEXTURE_2D);
    EXPECT_EQ(c[31].args[0], GL_DEPTH_TEST);
}

TEST(ScreenSpace, BeginScreenSavesBothMatricesAndEndRestores) {
    clearGlCalls();
    beginScreen(640, 480);
    endScreen();
    EXPECT_EQ(callNames(),
              "glMatrixMode glPushMatrix glLoadIdentity gluOrtho2D glMatrixMode glPushMatrix glLoadIdentity "
              "glMatrixMode glPopMatrix glMatrixMode glPopMatrix");
    EXPECT_EQ(glCalls()[3].args, (std::vector<double>{0, 640, 0, 480}));
    EXPECT_EQ(glCalls().back().name, "glPopMatrix");
    EXPECT_EQ(glCalls()[9].args[0], GL_MODELVIEW);
}

// The frame's line is 2 pixels of the picture: wider in a larger drawable, always 2 where only the
// 1024 x 768 mode is drawn.
TEST(ProgressBar, FrameLineFollowsTheScaleOnlyWhereAnySizeIsDrawn) {
    for (auto [scale, line] : {std::tuple{2.0f, 4.0}, {1.875f, 3.75}, {1.0f, 2.0}, {0.5f, 1.0}}) {
        clearGlCalls();
        drawProgress(0.5f, scale);
        const auto widths = callsNamed("glLineWidth");
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_EQ(widths[0].args[0], drawsAnySize ? line : 2.0) << scale;
        EXPECT_EQ(widths[1].args[0], 1) << scale;  // the default, left for what follows
    }
}

// Drawing any size: the largest centred 4:3 rectangle with the picture's own projection, and its
// scale. Only at the mode: the client area as it is (a zero height taken as 1) with its own
// aspect, and the scale 1.
TEST(View, ViewportProjectionAndScaleForEveryDrawable) {
    struct Case {
        int width, height;
        std::vector<double> viewport;
        float scale;
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768}, 1.0f},
        {2048, 1536, {0, 0, 2048, 1536}, 2.0f},
        {2560, 1440, {320, 0, 1920, 1440}, 1.875f},
        {1080, 2340, {0, 765, 1080, 810}, 1080.0f / 1024},
        {1023, 768, {0, 0, 1023, 767}, 1023.0f / 1024},
        // A minimised window: no zero-sized viewport and no division by zero.
        {800, 0, {399, 0, 1, 1}, 1.0f / 1024},
    };
    for (const Case& c : cases) {
        clearGlCalls();
        const float scale = resizeView(c.width, c.height);
        const int height = c.height == 0 ? 1 : c.height;
        const auto viewport = callsNamed("glViewport");
        ASSERT_EQ(viewport.size(), 1u);
        const std::vector<double> client = {0, 0, static_cast<double>(c.width), static_cast<double>(height)};
        EXPECT_EQ(viewport[0].args, drawsAnySize ? c.viewport : client) << c.width << "x" << c.height;
        EXPECT_EQ(scale, drawsAnySize ? c.scale : 1.0f) << c.width << "x" << c.height;
        const auto perspective = callsNamed("gluPerspective");
        ASSERT_EQ(perspective.size(), 1u);
        const double aspect = drawsAnySize ? 1024.0 / 768 : static_cast<double>(c.width) / height;
        EXPECT_EQ(perspective[0].args, (std::vector<double>{60, aspect, 0.10000000149011612, 100}))
            << c.width << "x" << c.height;
        EXPECT_EQ(glCalls().back().name, "glLoadIdentity");
        EXPECT_EQ(callsNamed("glMatrixMode").back().args[0], GL_MODELVIEW);
    }
}
