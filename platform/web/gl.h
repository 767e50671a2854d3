// The browser's GL 1.1 layer over WebGL: what the window and the benchmark call besides the
// GL and GLU entry points themselves.
#pragma once

#include <GL/gl.h>

struct DrawStats {
    int drawCalls = 0;
    int vertices = 0;
};

// Builds the layer's program and buffers on the current WebGL context; false if it cannot.
bool glLayerStart();
// Draws what is gathered: called before the frame is handed to the page.
void glLayerFinishFrame();
// Draw calls and vertices since the last call.
DrawStats glLayerTakeStats();
// The mipmap chain of the bound texture, from its level 0.
void glLayerGenerateMipmaps(GLenum target);
