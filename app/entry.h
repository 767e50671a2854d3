// The program's entry steps and message loop, shared by every platform. The platform's
// entry point (WinMain, main) calls runShow; the platform file supplies the two hooks.
#pragma once

#include "base/settings.h"

class RenderWindow;

// Drains the platform's message queue, dispatching every message; true when the quit message was among them.
bool pumpMessages();
// Shows a start-up failure: caption "ERROR", error icon, no owner.
void showErrorBox(const char* text);

// Allocates the key table, runs the show and frees it again; always returns 0. Only the native
// show's --window option asks for a window instead of the setting's full screen.
int runShow(bool fullScreen = showSettings.fullScreen);
// One pass of the message loop: messages, Escape, one frame and its swap; false when it was the last.
bool runLoopPass(RenderWindow& window);
// The message loop: runs until quit, Escape or the end of the show, one frame and swap per pass.
void runMessageLoop(RenderWindow& window);
