// The viewport and the show's perspective projection for a client size.
#include "app/render_window.h"

#include <GL/gl.h>
#include <GL/glu.h>

void resizeView(int width, int height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane is the single-precision 0.1, widened.
    gluPerspective(60.0, static_cast<double>(width) / static_cast<double>(height), static_cast<double>(0.1f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
