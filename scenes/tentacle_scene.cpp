// The cube tentacle scene: the star's six arms bending at every cube while the figure tumbles.
#include "scenes/cube.h"
#include "scenes/scenes.h"

#include "geometry/vec3.h"

#include <GL/gl.h>

// One arm starting along the local +z axis; each joint turns everything further out.
void drawBentArm(float t) {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 2.0f);
    for (float s = 5.0f; s > 0.0f; s -= 0.5f) {
        drawCube(s);
        glTranslatef(0.0f, 0.0f, 5.0f);
        // Degrees: up to 28 after the largest cube, 2.5 less in amplitude at each later joint.
        glRotatef(sine(t) * (5.0f * s + 3.0f), 0.0f, 1.0f, 0.0f);
        glRotatef(sine(1.4f * t) * (5.0f * s + 3.0f), 0.0f, 0.0f, 1.0f);
    }
    glPopMatrix();
}

void drawTentacleScene(const SceneInputs&, float t) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glTranslatef(0.0f, 0.0f, -60.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.3f, 0.6f, 0.9f, 0.05f);
    glRotatef(27.0f * t, 0.0f, 0.0f, 1.0f);
    glRotatef(39.0f * t, 0.0f, 1.0f, 0.0f);

    drawSixArms(drawBentArm, t);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}
