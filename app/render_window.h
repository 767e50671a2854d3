// What the show offers a platform's window (base/platform.h): the view set-up for a client size
// and the key-state table that its message pump fills through setKey.
#pragma once

#include "base/platform.h"

// Where the 4:3 picture sits in a drawable of this size (pixels, origin bottom-left).
struct ViewRect {
    int x, y, width, height;
};
inline ViewRect pictureRect(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // The largest 4:3 rectangle, centred; the rest stays black (every frame clears to black).
    int w = width, h = height;
    if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4)
        w = static_cast<int>((static_cast<long>(height) * 4 + 1) / 3);
    else
        h = static_cast<int>((static_cast<long>(width) * 3 + 2) / 4);
    return ViewRect{(width - w) / 2, (height - h) / 2, w, h};
}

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
