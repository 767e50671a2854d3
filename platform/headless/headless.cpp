// Headless platform units for the capture: window, clock, event pump and error report, all
// working on the program's record (headless::config()).
#include "platform/headless/headless.h"

#include "base/platform.h"
#include "platform/headless/offscreen_gl.h"

long double clockSeconds() { return captureClock(headless::config().frameIndex, headless::config().fps); }

struct RenderWindow::State {
    OffscreenGl gl;
};

RenderWindow::RenderWindow(const char*, int, int, int, ScreenMode, WindowEvents& events)
    : state_(new State{
          OffscreenGl(headless::config().width, headless::config().height, headless::config().rasterThreads)}) {
    reportSize(events, headless::config().width, headless::config().height);
}

RenderWindow::~RenderWindow() { delete state_; }

// The captured range lies within the show, so every pass of the loop draws a show frame.
void RenderWindow::swapBuffers() {
    headless::Config& config = headless::config();
    // Start-up draws its progress bar before the first pump; those swaps are not show frames.
    if (!config.looping) return;
    if (config.onFrame) config.onFrame(config.frameIndex, state_->gl);
    ++config.frameIndex;
}

void RenderWindow::pumpEvents(WindowEvents& events) {
    headless::Config& config = headless::config();
    config.looping = true;
    if (config.frameIndex >= config.lastFrame) events.quit = true;
}

void showErrorBox(RenderWindow*, const char* text) { headless::config().failure = text; }
