// The intro: the group name as 25 additively blended copies stacked in depth, fading in from
// 5 s while the stack drifts away from the viewer.
#include "scenes/scenes.h"

#include "text2d/draw_text.h"

#include <GL/gl.h>

void drawIntroScene(const SceneInputs& in, float t) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The depth test stays on: with a cleared buffer and no writes every copy passes it.
    glDepthMask(GL_FALSE);
    glTranslatef(0.0f, 0.0f, -3.0f);

    // Negative before 5 s (clamped to 0 by GL), peak 0.2 at 12.5 s.
    const float a = (t - 5.0f) / 15.0f;
    const float alpha = a * (1.0f - a) * 4.0f * 0.2f;
    glColor4f(0.3f, 0.5f, 0.8f, alpha);

    for (int i = 0; i < 25; ++i) {
        glTranslatef(0.0f, 0.0f, 0.1f);  // kept: each copy sits 0.1 nearer than the last
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, 2.0f - 0.9f * t);
        glScalef(0.02f, 0.02f, 0.02f);  // one font pixel is 0.02 units
        glTranslatef(-65.0f, -35.0f, 25.0f);
        drawText(*in.font, 5.0f, 9.0f, "Zarnex");
        glPopMatrix();
    }

    glLoadIdentity();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
