// The window's companions on every platform: the key-state table and the view set-up. The
// window itself is declared in base/render_window.h; each platform implements both in
// render_window_<platform>.cpp, together with the entry point.
#pragma once

#include "base/render_window.h"

// Viewport and the standard perspective projection for a client size.
void resizeView(int width, int height);

// 256 key-down flags indexed by Windows virtual-key code; owned by the entry point.
extern unsigned char* keyState;
inline constexpr int escapeKey = 27;

// True while Escape is not held.
bool escapeUp();

// Records a key event; codes of 256 and above have no entry and are ignored.
void setKey(unsigned code, bool down);
