// Headless platform units for the capture: window, clock, message pump and error report.
#include "platform/headless/headless.h"

#include "base/platform.h"
#include "platform/headless/offscreen_gl.h"

namespace headless {
int64_t frameIndex = 0;
int64_t lastFrame = 0;
int fps = 60;
int width = 1024;
int height = 768;
std::function<void(int64_t, const std::vector<uint8_t>&)> onFrame;
std::string failure;
}  // namespace headless

long double clockSeconds() { return captureClock(headless::frameIndex, headless::fps); }

struct RenderWindow::State {
    OffscreenGl gl;
    // Start-up draws its progress bar before the first pump; those swaps are not show frames.
    bool looping = false;
};

RenderWindow::RenderWindow(const char*, int, int, int, ScreenMode, WindowEvents& events)
    : state_(new State{OffscreenGl(headless::width, headless::height)}) {
    reportSize(events, headless::width, headless::height);
}

RenderWindow::~RenderWindow() { delete state_; }

// The captured range lies within the show, so every pass of the loop draws a show frame.
void RenderWindow::swapBuffers() {
    if (!state_->looping) return;
    if (headless::onFrame) headless::onFrame(headless::frameIndex, state_->gl.readBgraBottomUp());
    ++headless::frameIndex;
}

void RenderWindow::pumpEvents(WindowEvents& events) {
    state_->looping = true;
    if (headless::frameIndex >= headless::lastFrame) events.quit = true;
}

void showErrorBox(RenderWindow*, const char* text) { headless::failure = text; }
