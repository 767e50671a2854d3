// Placeholder until the scene is built: draws nothing beyond the frame clear.
#include "scenes/scenes.h"

#include <GL/gl.h>

void drawStarScene(float) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}
