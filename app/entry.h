// The show's start, one pass and end, shared by every platform's entry point (WinMain, main, the
// page's callbacks): a platform with a loop of its own calls runShow; the page, whose frames come
// from the browser, calls the steps itself. Each is handed the show's record. Start and end
// are inline: the shipped program pays for no calls it makes once.
#pragma once

#include "app/show.h"
#include "base/platform.h"
#include "base/settings.h"

// Applies what the window reported to the show: keys (an Escape key-down is remembered until the
// loop looks), and the view for a new drawable size. True when the events ask to quit.
bool applyEvents(Show& show, const WindowEvents& events);
// True while Escape is not held.
inline bool escapeUp(const Show& show) { return show.keys[escapeKey] == 0; }

// The show's own screen mode: full screen, in the platform's way.
inline constexpr ScreenMode settingsScreenMode{showSettings.fullScreen, false};

// The show's window, in show.window as soon as it exists, with the view set for its drawable.
// The page opens it first, then loads across its frames (loadShowStep) and starts the music on
// the user's gesture (startShowMusic).
inline void openShowWindow(Show& show, ScreenMode mode) {
    WindowEvents events;
    show.window =
        new RenderWindow("Zarnex", showSettings.width, showSettings.height, showSettings.colorBits, mode, events);
    applyEvents(show, events);
}
// Start: the window and start-up (progress bar, field, atlas, music). Throws the failure's text,
// leaving what was built in the record for finishShow.
inline void beginShow(Show& show, ScreenMode mode) {
    openShowWindow(show, mode);
    startShow(show);
}
// One pass: the window's events, Escape, one frame and its swap; false when it was the last.
bool runLoopPass(Show& show);
// End, from any point of a start: the music stopped (its thread joined, the device closed), the
// show's resources and the window released.
inline void finishShow(Show& show) {
    endShow(show);
    delete show.window;
    show.window = nullptr;
}

// Passes until quit, Escape or the end of the show.
void runMessageLoop(Show& show);
// The start and the loop; a failure anywhere is shown through showErrorBox over the last frame
// drawn (the box is modal), then the show ends in order: nothing runs past the caller's return.
// Always returns 0. Only the native show's options ask for another screen mode.
int runShow(Show& show, ScreenMode mode = settingsScreenMode);
