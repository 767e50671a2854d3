// The show's start, one pass and end, shared by every platform's entry point (WinMain, main, the
// page's callbacks): a platform with a loop of its own calls runShow; the page, whose frames come
// from the browser, calls the three steps itself.
#pragma once

#include "base/platform.h"
#include "base/settings.h"

// Start: the key table, the window and start-up (progress bar, field, atlas, music). A failure is
// shown through showErrorBox and gives null, leaving what was built to the process end; with
// playSilently a failure to start the sound, the last step, still gives the window.
RenderWindow* beginShow(bool fullScreen, bool playSilently = false);
// One pass: messages, Escape, one frame and its swap; false when it was the last.
bool runLoopPass(RenderWindow& window);
// End: the music stopped, the show's resources, the window and the key table released.
void finishShow(RenderWindow* window);

// Passes until quit, Escape or the end of the show.
void runMessageLoop(RenderWindow& window);
// The three steps with the loop between them; always returns 0. Only the native show's --window
// option asks for a window instead of the setting's full screen.
int runShow(bool fullScreen = showSettings.fullScreen);
