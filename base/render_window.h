// The show's one window with its GL context, as the drawing code sees it. Each platform implements
// it in app/render_window_<platform>.cpp and keeps its own handles in its State record.
#pragma once

class RenderWindow {
public:
    // Throws a message text (const char*) on any failure.
    RenderWindow(const char* title, int width, int height, int colorBits, bool fullScreen);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Presents the frame drawn so far.
    void swapBuffers();

private:
    struct State;
    State* state_ = nullptr;
};
