// The viewport and the show's perspective projection for a drawable size.
#include "app/view.h"

#include "base/settings.h"

#include <GL/gl.h>
#include <GL/glu.h>

float resizeView(int width, int height) {
    if (height == 0) height = 1;
    // The Windows program draws into its client area as it is: the 1024 x 768 display mode, or
    // the window of the windowed fallback, with that window's own aspect.
    ViewRect r{0, 0, width, height};
    if (drawsAnySize) r = pictureRect(width, height);
    glViewport(r.x, r.y, r.width, r.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The picture's own 4:3 whatever whole pixels the drawable gives it. The near plane is the
    // single-precision 0.1, widened.
    const double aspect = drawsAnySize ? static_cast<double>(pictureWidth) / pictureHeight
                                       : static_cast<double>(width) / static_cast<double>(height);
    gluPerspective(60.0, aspect, static_cast<double>(0.1f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return drawsAnySize ? static_cast<float>(r.width) / pictureWidth : 1.0f;
}
