// The entry point's steps, the message loop and the key-state table.
#include "app/entry.h"

#include "app/render_window.h"
#include "app/show.h"
#include "base/settings.h"

#include <cstring>

unsigned char* keyState = nullptr;

bool escapeUp() { return keyState[escapeKey] == 0; }

void setKey(unsigned code, bool down) {
    if (code < 256) keyState[code] = down ? 1 : 0;
}

void runMessageLoop(RenderWindow& window) {
    bool done = false;
    while (!done) {
        if (pumpMessages()) done = true;
        if (!escapeUp()) done = true;
        if (!renderFrame()) done = true;
        window.swapBuffers();
    }
}

int runShow() {
    keyState = new unsigned char[256];
    std::memset(keyState, 0, 256);
    try {
        RenderWindow* window = new RenderWindow("Zarnex", showSettings.width, showSettings.height,
                                                showSettings.colorBits, showSettings.fullScreen);
        startShow(*window);
        runMessageLoop(*window);
        endShow();
        delete window;
    } catch (const char* text) {
        // Nothing already built is torn down here: the process end releases it.
        showErrorBox(text);
    }
    delete[] keyState;
    keyState = nullptr;
    return 0;
}
