// The show's start, loop pass and end, the message loop and the key-state table.
#include "app/entry.h"

#include "app/render_window.h"
#include "app/show.h"
#include "base/settings.h"

unsigned char* keyState = nullptr;

namespace {
// An Escape key-down since the loop last looked: a quick tap is pressed and released within
// one drain of the queue, and the key's state alone would forget it.
bool escapePressed = false;
}  // namespace

bool escapeUp() { return keyState[escapeKey] == 0; }

void setKey(unsigned code, bool down) {
    if (code >= 256) return;
    keyState[code] = down ? 1 : 0;
    if (code == escapeKey && down) escapePressed = true;
}

bool runLoopPass(RenderWindow& window) {
    bool done = false;
    if (pumpMessages()) done = true;
    if (!escapeUp() || escapePressed) done = true;
    if (!renderFrame()) done = true;
    window.swapBuffers();
    return !done;
}

void runMessageLoop(RenderWindow& window) {
    escapePressed = false;
    while (runLoopPass(window)) {
    }
}

int runShow(bool fullScreen) {
    RenderWindow* window = nullptr;
    try {
        beginShow(window, fullScreen);
        runMessageLoop(*window);
        finishShow(window);
    } catch (const char* text) {
        // Nothing already built is torn down here: the process end releases it.
        showErrorBox(text);
        delete[] keyState;
        keyState = nullptr;
    }
    return 0;
}
