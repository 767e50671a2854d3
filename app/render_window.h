// What the show offers a platform's window (base/platform.h): the view set-up for a client size
// and the key-state table that its message pump fills through setKey.
#pragma once

#include "base/platform.h"

// Viewport and the standard perspective projection for a client size.
void resizeView(int width, int height);

// 256 key-down flags indexed by Windows virtual-key code; owned by the entry point.
extern unsigned char* keyState;
inline constexpr int escapeKey = 27;

// True while Escape is not held.
bool escapeUp();

// Records a key event; codes of 256 and above have no entry and are ignored.
void setKey(unsigned code, bool down);
