// The show's one window with its GL context, the key-state table and the view set-up.
// Each platform implements this in render_window_<platform>.cpp, together with the entry point.
#pragma once

class RenderWindow {
public:
    // Throws a message text (const char*) on any failure.
    RenderWindow(const char* title, int width, int height, int colorBits, bool fullScreen);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    void swapBuffers();

    // Platform handles: window, device context and GL context (opaque here).
    void* hwnd = nullptr;
    void* hdc = nullptr;
    void* hglrc = nullptr;
};

// Viewport and the standard perspective projection for a client size.
void resizeView(int width, int height);

// 256 key-down flags indexed by Windows virtual-key code; owned by the entry point.
extern unsigned char* keyState;
inline constexpr int escapeKey = 27;

// True while Escape is not held.
bool escapeUp();

// Records a key event; codes of 256 and above have no entry and are ignored.
void setKey(unsigned code, bool down);
