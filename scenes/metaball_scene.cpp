// The metaball scene: five balls drifting on sine paths, drawn as a translucent additive surface.
#include "scenes/scenes.h"

#include "geometry/metaball_field.h"
#include "geometry/vec3.h"

#include <GL/gl.h>

namespace {
constexpr float isoLevel = 0.15f;
}

void placeMetaballs(MetaballField& field, float t) {
    // Each product k * t is rounded to float before the sine or cosine is taken.
    Vec3 c;
    field.setBall(0, c.set(cosine(t), cosine(1.3f * t), sine(2.0f * t)), 0.15f);
    field.setBall(1, c.set(sine(0.2f * t), cosine(1.4f * t), cosine(1.1f * t)), 0.15f);
    field.setBall(2, c.set(cosine(1.4f * t), cosine(0.7f * t), sine(1.3f * t)), 0.2f);
    field.setBall(3, c.set(sine(1.1f * t), cosine(2.1f * t), cosine(1.2f * t)), 0.15f);
    field.setBall(4, c.set(cosine(0.6f * t), cosine(1.4f * t), sine(0.5f * t)), 0.2f);
}

void drawMetaballScene(const SceneInputs& in, float t) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glTranslatef(0.0f, 0.0f, -10.0f);
    glColor4f(0.3f, 0.6f, 0.9f, 0.25f);

    MetaballField& field = *in.field;
    placeMetaballs(field, t);
    field.evaluate();

    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Drawn twice: every layer of the surface adds its colour two times.
    field.polygonize(isoLevel);
    field.polygonize(isoLevel);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}
