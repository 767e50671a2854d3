// Headless platform units for the capture: window, clock, message pump and error report, all
// working on the program's record (headless::config()).
#include "platform/headless/headless.h"

#include "app/entry.h"
#include "app/render_window.h"
#include "app/show.h"
#include "base/platform.h"
#include "platform/headless/offscreen_gl.h"

long double clockSeconds() { return captureClock(headless::config().frameIndex, headless::config().fps); }

struct RenderWindow::State {
    OffscreenGl gl;
};

RenderWindow::RenderWindow(const char*, int, int, int, bool)
    : state_(new State{
          OffscreenGl(headless::config().width, headless::config().height, headless::config().rasterThreads)}) {
    resizeView(headless::config().width, headless::config().height);
}

RenderWindow::~RenderWindow() { delete state_; }

void RenderWindow::swapBuffers() {
    headless::Config& config = headless::config();
    // After the last frame of the show the loop swaps once more over a frame nothing drew.
    if (!config.looping || !runningShow || !scheduledScene(runningShow->time)) return;
    if (config.onFrame) config.onFrame(config.frameIndex, state_->gl);
    ++config.frameIndex;
}

bool pumpMessages() {
    headless::Config& config = headless::config();
    config.looping = true;
    return config.frameIndex >= config.lastFrame;
}

void showErrorBox(const char* text) { headless::config().failure = text; }
