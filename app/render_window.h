// What the show offers a platform's window (base/platform.h): the view set-up for a client size
// and the key-state table that its message pump fills through setKey.
#pragma once

#include "base/platform.h"

// Where the 4:3 picture sits in a drawable of this size (pixels, origin bottom-left).
struct ViewRect {
    int x, y, width, height;
};
ViewRect pictureRect(int width, int height);

// For a drawable (client) size of any shape: the viewport on the picture's rectangle, black bars
// beside it, the standard perspective projection, and pixelScale (text2d/screen.h).
void resizeView(int width, int height);

// 256 key-down flags indexed by Windows virtual-key code; owned by the entry point.
extern unsigned char* keyState;
inline constexpr int escapeKey = 27;

// True while Escape is not held.
bool escapeUp();

// Records a key event; codes of 256 and above have no entry and are ignored.
void setKey(unsigned code, bool down);
