// The show's start, one pass and end, shared by every platform's entry point (WinMain, main, the
// page's callbacks): a platform with a loop of its own calls runShow; the page, whose frames come
// from the browser, calls the three steps itself. Each is handed the show's record. Start and end
// are inline: the shipped program pays for no calls it makes once.
#pragma once

#include "app/render_window.h"
#include "app/show.h"
#include "base/platform.h"
#include "base/settings.h"

// The show's window, in show.window as soon as it exists; from here on the show is the running
// one, which the window's view reaches. The page opens it first, then loads across its frames
// (loadShowStep) and starts the music on the user's gesture.
inline void openShowWindow(Show& show, bool fullScreen) {
    runningShow = &show;
    show.window =
        new RenderWindow("Zarnex", showSettings.width, showSettings.height, showSettings.colorBits, fullScreen);
}
// Start: the window and start-up (progress bar, field, atlas, music). Throws the failure's text,
// leaving what was built in the record for finishShow.
inline void beginShow(Show& show, bool fullScreen) {
    openShowWindow(show, fullScreen);
    startShow(show);
}
// One pass: messages, Escape, one frame and its swap; false when it was the last.
bool runLoopPass(Show& show);
// End, from any point of a start: the music stopped (its thread joined, the device closed), the
// show's resources and the window released, and no show running any more.
inline void finishShow(Show& show) {
    endShow(show);
    delete show.window;
    show.window = nullptr;
    runningShow = nullptr;
}

// Passes until quit, Escape or the end of the show.
void runMessageLoop(Show& show);
// The three steps with the loop between them. A failure anywhere ends the show first, then is
// shown through showErrorBox: nothing runs past the caller's return. Always returns 0. Only the
// native show's --window option asks for a window instead of the setting's full screen.
int runShow(Show& show, bool fullScreen = showSettings.fullScreen);
