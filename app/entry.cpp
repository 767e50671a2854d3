// The show's start, loop pass and end, the message loop and the window's events.
#include "app/entry.h"

#include "app/show.h"
#include "app/view.h"
#include "base/settings.h"

bool applyEvents(Show& show, const WindowEvents& events) {
    // Code 0 means no event and leaves the flag as it was, so a held key stays down across passes;
    // 2 becomes 1 and 1 becomes 0.
    for (int code = 0; code < 256; ++code)
        if (events.keys[code]) show.keys[code] = events.keys[code] == 2 ? 1 : 0;
    if (events.escapePressed) show.escapePressed = true;
    if (events.resized) show.pixelScale = resizeView(events.width, events.height);
    return events.quit;
}

bool runLoopPass(Show& show) {
    WindowEvents events;
    show.window->pumpEvents(events);
    bool done = applyEvents(show, events);
    if (!escapeUp(show) || show.escapePressed) done = true;
    // Runs even when done is already set, so a pass ended by quit or Escape still draws and
    // presents its frame.
    if (!renderFrame(show)) done = true;
    show.window->swapBuffers();
    return !done;
}

void runMessageLoop(Show& show) {
    // Forgets an Escape tapped during start-up; one still held ends the first pass through its key
    // flag.
    show.escapePressed = false;
    while (runLoopPass(show)) {
    }
}

int runShow(Show& show, ScreenMode mode) {
    try {
        beginShow(show, mode);
        runMessageLoop(show);
    } catch (const char* text) {
        showErrorBox(show.window, text);
    }
    finishShow(show);
    return 0;
}
