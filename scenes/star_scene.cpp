// The cube star scene: six straight arms of shrinking cubes, turned by the spin angle.
#include "scenes/cube.h"
#include "scenes/scenes.h"

#include <GL/gl.h>

// One arm along the local +z axis: ten cubes, half-edges 5 down to 0.5, 5 units apart.
void drawStraightArm(float) {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 2.0f);
    for (float s = 5.0f; s > 0.0f; s -= 0.5f) {
        drawCube(s);
        glTranslatef(0.0f, 0.0f, 5.0f);
    }
    glPopMatrix();
}

void drawStarScene(const SceneInputs& in, float t) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glTranslatef(0.0f, 0.0f, -60.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.3f, 0.6f, 0.9f, 0.05f);
    glRotatef(in.spin, 0.0f, 1.0f, 0.0f);

    drawSixArms(drawStraightArm, t);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}
