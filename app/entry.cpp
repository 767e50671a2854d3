// The show's start, loop pass and end, the message loop and the keys.
#include "app/entry.h"

#include "app/render_window.h"
#include "app/show.h"
#include "base/settings.h"

Show* runningShow = nullptr;

bool escapeUp(const Show& show) { return show.keys[escapeKey] == 0; }

void setKey(unsigned code, bool down) {
    Show* show = runningShow;
    if (code >= 256 || !show) return;
    show->keys[code] = down ? 1 : 0;
    if (code == escapeKey && down) show->escapePressed = true;
}

bool runLoopPass(Show& show) {
    bool done = false;
    if (pumpMessages()) done = true;
    if (!escapeUp(show) || show.escapePressed) done = true;
    if (!renderFrame(show)) done = true;
    show.window->swapBuffers();
    return !done;
}

void runMessageLoop(Show& show) {
    show.escapePressed = false;
    while (runLoopPass(show)) {
    }
}

int runShow(Show& show, bool fullScreen) {
    const char* failure = nullptr;
    try {
        beginShow(show, fullScreen);
        runMessageLoop(show);
    } catch (const char* text) {
        failure = text;
    }
    // Every way out ends the show in order before the caller returns from main: a mixing thread
    // or sound callback left running would read a ring that the static destructors free.
    finishShow(show);
    if (failure) showErrorBox(failure);
    return 0;
}
