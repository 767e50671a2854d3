// The show's start, loop pass and end, the message loop and the key-state table.
#include "app/entry.h"

#include "app/render_window.h"
#include "app/show.h"
#include "base/settings.h"

#include <cstring>

unsigned char* keyState = nullptr;

namespace {
// An Escape key-down since the loop last looked: a quick tap is pressed and released within
// one drain of the queue, and the key's state alone would forget it.
bool escapePressed = false;
// The one start-up failure a show may play on after.
const char* const soundFailure = "Failed to init sound system";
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

RenderWindow* beginShow(bool fullScreen, bool playSilently) {
    keyState = new unsigned char[256];
    std::memset(keyState, 0, 256);
    RenderWindow* window = nullptr;
    try {
        window = new RenderWindow("Zarnex", showSettings.width, showSettings.height, showSettings.colorBits,
                                  fullScreen);
        startShow(*window);
        return window;
    } catch (const char* text) {
        // Nothing already built is torn down here: the process end releases it.
        showErrorBox(text);
        // The music starts last: everything else is built, so the show can go on silently.
        if (playSilently && window && std::strcmp(text, soundFailure) == 0) return window;
    }
    delete[] keyState;
    keyState = nullptr;
    return nullptr;
}

void finishShow(RenderWindow* window) {
    endShow();
    delete window;
    delete[] keyState;
    keyState = nullptr;
}

int runShow(bool fullScreen) {
    if (RenderWindow* window = beginShow(fullScreen)) {
        runMessageLoop(*window);
        finishShow(window);
    }
    return 0;
}
