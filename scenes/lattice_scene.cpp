// The cube lattice scene: 13 x 13 x 13 additive glass cubes under a swinging camera.
#include "scenes/cube.h"
#include "scenes/scenes.h"

#include "geometry/vec3.h"

#include <GL/gl.h>
#include <GL/glu.h>

void drawLatticeScene(const SceneInputs&, float t) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -10.0f);
    glColor4f(0.3f, 0.5f, 0.9f, 0.05f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    // Each product k * t is rounded to float before the sine or cosine is taken.
    Vec3 eye;
    eye.set(2.0f * sine(0.1f * t), 3.0f * cosine(0.31f * t), 4.0f * cosine(t));
    // Multiplied onto the translation: the look-at view pushed 10 units further away.
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glColor4f(0.3f, 0.5f, 0.9f, 0.05f);

    for (int i = 1; i <= 13; ++i)
        for (int j = 1; j <= 13; ++j)
            for (int k = 1; k <= 13; ++k) {
                glPushMatrix();
                glTranslatef(static_cast<float>(i - 6), static_cast<float>(j - 6), static_cast<float>(k - 6));
                drawCube(0.3f);
                glPopMatrix();
            }

    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
