// Headless platform units for the capture: window, clock, message pump and error report.
#include "platform/headless/headless.h"

#include "base/platform.h"
#include "app/entry.h"
#include "app/render_window.h"
#include "app/show.h"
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

namespace {
// Start-up draws its progress bar before the first message pump; those swaps are not show frames.
bool looping = false;
}  // namespace

long double clockSeconds() { return captureClock(headless::frameIndex, headless::fps); }

struct RenderWindow::State {
    OffscreenGl gl;
};

RenderWindow::RenderWindow(const char*, int, int, int, bool)
    : state_(new State{OffscreenGl(headless::width, headless::height)}) {
    resizeView(headless::width, headless::height);
}

RenderWindow::~RenderWindow() { delete state_; }

void RenderWindow::swapBuffers() {
    // After the last frame of the show the loop swaps once more over a frame nothing drew.
    if (!looping || !runningShow || !scheduledScene(runningShow->time)) return;
    if (headless::onFrame) headless::onFrame(headless::frameIndex, state_->gl.readBgraBottomUp());
    ++headless::frameIndex;
}

bool pumpMessages() {
    looping = true;
    return headless::frameIndex >= headless::lastFrame;
}

void showErrorBox(const char* text) { headless::failure = text; }
