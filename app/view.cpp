// The viewport and the show's perspective projection for a drawable size.
#include "app/render_window.h"

#include "text2d/screen.h"

#include <GL/gl.h>
#include <GL/glu.h>

ViewRect pictureRect(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // The largest 4:3 rectangle, centred; the rest stays black (every frame clears to black).
    int w = width, h = height;
    if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4)
        w = static_cast<int>((static_cast<long>(height) * 4 + 1) / 3);
    else
        h = static_cast<int>((static_cast<long>(width) * 3 + 2) / 4);
    return ViewRect{(width - w) / 2, (height - h) / 2, w, h};
}

void resizeView(int width, int height) {
    const ViewRect r = pictureRect(width, height);
    glViewport(r.x, r.y, r.width, r.height);
    pixelScale = static_cast<float>(r.width) / 1024.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The picture's own 4:3 whatever whole pixels the drawable gives it. The near plane is the
    // single-precision 0.1, widened.
    gluPerspective(60.0, 1024.0 / 768.0, static_cast<double>(0.1f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
