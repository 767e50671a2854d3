// Offscreen Mesa context: EGL surfaceless platform, a pbuffer surface, the desktop GL API
// with no context attributes (a compatibility profile, so GL 1.1 immediate mode works).
#include "platform/headless/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// Builds a windowless desktop GL context in the constructor, leaves it current on the calling
// thread, and reads finished frames back from it. Set-up runs display, config, pbuffer, API,
// context, since each step needs the handle or state of the one before. Both read methods go
// through the one buffer in frame_, and rgbaTopDown() turns its contents into picture order
// without touching GL. Reading and finishing act on whichever context is current, so they need
// this one to be current on the calling thread.
OffscreenGl::OffscreenGl(int width, int height, int rasterThreads) : width_(width), height_(height) {
    // The final 0 keeps a value already in the environment. This comes before the display is
    // initialised because the driver reads the variable while starting up.
    if (rasterThreads > 0) setenv("LP_NUM_THREADS", std::to_string(rasterThreads).c_str(), 0);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) throw "Offscreen GL: no eglGetPlatformDisplayEXT";
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        throw "Offscreen GL: cannot initialise the surfaceless display";
    display_ = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       16,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked before
    // config is used.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        throw "Offscreen GL: no pbuffer config";
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) throw "Offscreen GL: cannot create the pbuffer";
    surface_ = surface;
    // EGL starts each thread on OpenGL ES, and eglCreateContext makes a context for the bound API,
    // so the binding has to come first.
    if (!eglBindAPI(EGL_OPENGL_API)) throw "Offscreen GL: no desktop GL API";
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) throw "Offscreen GL: cannot create the context";
    context_ = context;
    if (!eglMakeCurrent(display, surface, surface, context)) throw "Offscreen GL: cannot make the context current";
    glViewport(0, 0, width, height);
}

OffscreenGl::~OffscreenGl() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // A context or surface that is still current is only marked for deletion, so both are released
    // before being destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    eglTerminate(display);
}

std::vector<uint8_t> OffscreenGl::readPixels() const { return rgbaTopDown(readBgraBottomUp(), width_, height_); }

void OffscreenGl::finish() const { glFinish(); }

// The reference is to frame_ itself: the next read, including one through readPixels(), overwrites
// it, so a caller that keeps a frame must copy it.
const std::vector<uint8_t>& OffscreenGl::readBgraBottomUp() const {
    frame_.resize(static_cast<size_t>(width_) * height_ * 4);
    finish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Mesa's own layout: a plain copy, where RGBA goes through a per-pixel conversion (~10 x slower).
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, frame_.data());
    return frame_;
}

std::vector<uint8_t> rgbaTopDown(const std::vector<uint8_t>& bgraBottomUp, int width, int height) {
    std::vector<uint8_t> topDown(bgraBottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Rows are mirrored: with height 3, output row 0 comes from stored row 2, and row 2 from
        // row 0.
        const uint8_t* from = &bgraBottomUp[(height - 1 - y) * row];
        uint8_t* to = &topDown[y * row];
        for (size_t x = 0; x < row; x += 4) {
            // Bytes 0 and 2 trade places, turning B, G, R, A into R, G, B, A.
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    return topDown;
}
