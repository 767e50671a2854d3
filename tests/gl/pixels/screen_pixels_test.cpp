// Screen space on a real (software) GL: a 640 x 480 quad covers the whole viewport.
#include "text2d/screen.h"
#include "platform/headless/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

TEST(ScreenPixels, FullQuadCoversViewport) {
    OffscreenGl gl(1024, 768);
    glClear(GL_COLOR_BUFFER_BIT);
    setTexturing(false);
    beginScreen(640, 480);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(640, 0);
    glVertex2f(640, 480);
    glVertex2f(0, 480);
    glEnd();
    endScreen();
    const auto frame = gl.readPixels();
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {512, 384}})
        EXPECT_EQ(pixelAt(frame, 1024, x, y).r, 255) << x << "," << y;
}
