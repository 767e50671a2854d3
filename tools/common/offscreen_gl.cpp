// Offscreen Mesa context: EGL surfaceless platform, a pbuffer surface, the desktop GL API
// with no context attributes (a compatibility profile, so GL 1.1 immediate mode works).
#include "tools/common/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>

// Sets up an EGL display, pbuffer and context without a window, and reads the drawn picture back
// as top-down RGBA. The constructor leaves the context current on the calling thread, which is
// where GL calls and readPixels() must then run. Each failed EGL step throws a message text.
OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    // An extension function, so its address is asked for at run time.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) throw "Offscreen GL: no eglGetPlatformDisplayEXT";
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        throw "Offscreen GL: cannot initialise the surfaceless display";
    display_ = display;
    // The colour, alpha and depth sizes are minimums, so the chosen config may have more bits.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 16,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        throw "Offscreen GL: no pbuffer config";
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) throw "Offscreen GL: cannot create the pbuffer";
    surface_ = surface;
    // Must come before eglCreateContext, which creates a context for the currently bound API;
    // EGL's default is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) throw "Offscreen GL: no desktop GL API";
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) throw "Offscreen GL: cannot create the context";
    context_ = context;
    if (!eglMakeCurrent(display, surface, surface, context)) throw "Offscreen GL: cannot make the context current";
    glViewport(0, 0, width, height);
}

OffscreenGl::~OffscreenGl() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // Released first, because EGL puts off destroying a context or surface while it is still
    // current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    eglTerminate(display);
}

std::vector<uint8_t> OffscreenGl::readPixels() const {
    // The cast makes the product size_t from the start, so large dimensions do not overflow int.
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * height_ * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // GL returns the bottom row first: at height 768, output row 0 is copied from row 767 and
    // output row 767 from row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&bottomUp[(height_ - 1 - y) * row], row, &topDown[y * row]);
    return topDown;
}
