// The show's start, one pass and end, shared by every platform's entry point (WinMain, main, the
// page's callbacks): a platform with a loop of its own calls runShow; the page, whose frames come
// from the browser, calls the three steps itself. Start and end are inline: the shipped program
// pays for no calls it makes once.
#pragma once

#include "app/render_window.h"
#include "app/show.h"
#include "base/platform.h"
#include "base/settings.h"

// The show's window, in window as soon as it exists. The page opens it first, then loads across
// its frames (loadShowStep) and starts the music on the user's gesture.
inline void openShowWindow(RenderWindow*& window, bool fullScreen) {
    window = new RenderWindow("Zarnex", showSettings.width, showSettings.height, showSettings.colorBits, fullScreen);
}
// Start: the key table, the window (in window as soon as it exists) and start-up (progress bar,
// field, atlas, music). Throws the failure's text, leaving what was built to the caller.
inline void beginShow(RenderWindow*& window, bool fullScreen) {
    keyState = new unsigned char[256]();
    openShowWindow(window, fullScreen);
    startShow(*window);
}
// One pass: messages, Escape, one frame and its swap; false when it was the last.
bool runLoopPass(RenderWindow& window);
// End: the music stopped, the show's resources, the window and the key table released.
inline void finishShow(RenderWindow* window) {
    endShow();
    delete window;
    delete[] keyState;
    keyState = nullptr;
}

// Passes until quit, Escape or the end of the show.
void runMessageLoop(RenderWindow& window);
// The three steps with the loop between them; a start-up failure is shown through showErrorBox
// (what was built is left to the process end). Always returns 0. Only the native show's --window
// option asks for a window instead of the setting's full screen.
int runShow(bool fullScreen = showSettings.fullScreen);
