// Orthographic screen space over the caller's matrices, the texturing switch and the progress bar.
#include "text2d/screen.h"

#include "base/settings.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Replaces both OpenGL matrices with a flat coordinate system after pushing the caller's, which
// endScreen pops again, so each begin needs one matching endScreen. Both ends leave GL_MODELVIEW
// as the current matrix mode. drawProgress goes through the whole sequence itself.
void beginScreenRect(float left, float bottom, float right, float top) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(left, right, bottom, top);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// The origin is the bottom-left corner and y grows upwards, the reverse of the progress bar's
// space.
void beginScreen(float width, float height) { beginScreenRect(0.0f, 0.0f, width, height); }

void endScreen() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void setTexturing(bool on) {
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

// Fraction 0 gives 138 and 1 gives 738, ten units inside the frame's right edge; the fraction is
// not clamped.
int progressFillEnd(float fraction) {
    // Extended precision, then truncation: 0.7f and 0.9f end at 557 and 677.
    return static_cast<int>(static_cast<long double>(fraction) * 600.0L + 138.0L);
}

void drawProgress(float fraction, float pixelScale) {
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    setTexturing(false);
    glColor3f(0.0f, 0.0f, 1.0f);
    // 768 units across, 1024 down, y growing downwards.
    beginScreenRect(0.0f, 1024.0f, 768.0f, 0.0f);
    // Line widths count in window pixels and ignore the projection, hence the separate scale.
    glLineWidth(drawsAnySize ? 2.0f * pixelScale : 2.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(20, 490);
    glVertex2i(748, 490);
    glVertex2i(748, 520);
    glVertex2i(20, 520);
    glEnd();
    glLineWidth(1.0f);
    glColor3f(0.3f, 0.6f, 0.9f);
    const int end = progressFillEnd(fraction);
    glBegin(GL_QUADS);
    glVertex2i(30, 500);
    glVertex2i(end, 500);
    glVertex2i(end, 510);
    glVertex2i(30, 510);
    glEnd();
    endScreen();
    setTexturing(true);
    glEnable(GL_DEPTH_TEST);
}
