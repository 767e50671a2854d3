// The native Linux entry point and window: SDL2 window with a GL 1.x compatibility context,
// its event pump (keys mapped to Windows virtual-key codes) and the error box.
#define SDL_MAIN_HANDLED
#include "app/entry.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>

struct RenderWindow::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Full screen is entered after the first frame is on screen: SDL then waits up to a tenth
    // of a second for a window manager to confirm, and the first frame should not wait for it.
    // The flag it is entered with: the desktop's own resolution, or the show's mode.
    Uint32 fullScreenPending = 0;
    SDL_DisplayMode mode{};
    // --mode-change: full screen switches the display to the show's 1024 x 768 where it has
    // that mode, instead of drawing at the desktop's resolution.
    bool modeChangeWanted = false;
    // The window's size to go back to from full screen: the show's at first, then the user's.
    int windowedWidth = 0, windowedHeight = 0;
};

namespace {

constexpr char usageText[] =
    "usage: zarnex [--window] [--mode-change] [--help]\n"
    "Plays the show full screen at the desktop's resolution; --window plays it in a 1024 x 768\n"
    "window that can be resized instead; --mode-change switches the display to 1024 x 768 for\n"
    "full screen.\n"
    "Keys: Escape ends the show; F11 or Alt+Enter switches between full screen and a window.\n";

// The window's drawable, in pixels (more than its size on a high-density screen).
void reportDrawable(SDL_Window* window, WindowEvents& events) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    reportSize(events, width, height);
}

// True when the primary display offers exactly this size, so a real mode change is possible.
bool findMode(int width, int height, SDL_DisplayMode& mode) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
    }
    return false;
}

// The keys the show can tell apart, as Windows virtual-key codes; others are not recorded.
struct KeyCode {
    SDL_Keycode sdl;
    unsigned vk;
};
// A table laid out by hand.
// clang-format off
constexpr KeyCode keyTable[] = {
    {SDLK_ESCAPE, 27},  {SDLK_RETURN, 13},   {SDLK_SPACE, 32},    {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
    {SDLK_LEFT, 0x25},  {SDLK_UP, 0x26},     {SDLK_RIGHT, 0x27},  {SDLK_DOWN, 0x28},   {SDLK_LSHIFT, 0x10},
    {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},  {SDLK_PAUSE, 0x13},  {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23}, {SDLK_HOME, 0x24},   {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E},
};
// clang-format on

int virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
    for (const KeyCode& k : keyTable)
        if (k.sdl == key) return static_cast<int>(k.vk);
    return -1;
}

// Full screen over the whole desktop, or with --mode-change at the show's own mode where the
// display has it. The window is also placed over the whole desktop itself: a desktop without a
// window manager would leave it where it was.
void toggleFullScreen(RenderWindow::State& sdl) {
    if (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(sdl.window, 0);
        SDL_SetWindowBordered(sdl.window, SDL_TRUE);
        SDL_SetWindowResizable(sdl.window, SDL_TRUE);
        SDL_SetWindowSize(sdl.window, sdl.windowedWidth, sdl.windowedHeight);
        SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowCursor(SDL_ENABLE);
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl.window, &width, &height);
    SDL_DisplayMode mode{};
    const bool modeChange = sdl.modeChangeWanted && findMode(width, height, mode);
    if (modeChange) {
        SDL_SetWindowDisplayMode(sdl.window, &mode);
    } else if (SDL_Rect desktop; SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl.window), &desktop) == 0) {
        sdl.windowedWidth = width;
        sdl.windowedHeight = height;
        SDL_SetWindowBordered(sdl.window, SDL_FALSE);
        SDL_SetWindowPosition(sdl.window, desktop.x, desktop.y);
        SDL_SetWindowSize(sdl.window, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(sdl.window, modeChange ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
}

bool isFullScreenKey(const SDL_KeyboardEvent& key) {
    return key.type == SDL_KEYDOWN && !key.repeat &&
           (key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT)));
}

// A constructor that fails releases what it had got, in the destructor's order, and throws.
[[noreturn]] void fail(RenderWindow::State* s, const char* text) {
    if (s->context) SDL_GL_DeleteContext(s->context);
    if (s->window) SDL_DestroyWindow(s->window);
    delete s;
    SDL_Quit();
    throw text;
}
}  // namespace

RenderWindow::RenderWindow(const char* title, int width, int height, int colorBits, ScreenMode screenMode,
                           WindowEvents& events) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Quit();
        throw "Create window failed";
    }
    State* s = new State;
    // With no display SDL falls back to drivers that show nothing; the show needs a screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
        fail(s, "Create window failed");

    const bool fullScreen = screenMode.fullScreen;
    s->modeChangeWanted = screenMode.modeChange;
    SDL_DisplayMode mode{};
    const bool modeChange = s->modeChangeWanted && findMode(width, height, mode);

    const int channelBits = colorBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    // Until then the window already sits where the full-screen picture will be: over the show's
    // mode, or over the whole desktop at its own resolution. A window can be resized: the
    // picture follows, letterboxed.
    SDL_Rect rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height};
    if (modeChange) rect = SDL_Rect{0, 0, width, height};
    const bool desktop = fullScreen && !modeChange && SDL_GetDisplayBounds(0, &rect) == 0;
    s->windowedWidth = width;
    s->windowedHeight = height;
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (fullScreen ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
    s->window = SDL_CreateWindow(title, rect.x, rect.y, rect.w, rect.h, flags);
    if (!s->window) fail(s, "Create window failed");
    s->fullScreenPending = modeChange ? SDL_WINDOW_FULLSCREEN : desktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    s->mode = mode;

    s->context = SDL_GL_CreateContext(s->window);
    if (!s->context) fail(s, "Create GL Context failed");
    if (SDL_GL_MakeCurrent(s->window, s->context) != 0) fail(s, "Select Contexts failed");

    SDL_DisableScreenSaver();
    SDL_ShowWindow(s->window);
    SDL_RaiseWindow(s->window);
    reportDrawable(s->window, events);
    if (fullScreen) SDL_ShowCursor(SDL_DISABLE);
    state_ = s;
}

RenderWindow::~RenderWindow() {
    SDL_Window* window = state_->window;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetWindowFullscreen(window, 0);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(state_->context);
    SDL_DestroyWindow(window);
    delete state_;
    SDL_Quit();
}

void RenderWindow::swapBuffers() {
    State& s = *state_;
    SDL_GL_SwapWindow(s.window);
    if (const Uint32 flag = s.fullScreenPending) {
        s.fullScreenPending = 0;
        if (flag == SDL_WINDOW_FULLSCREEN) SDL_SetWindowDisplayMode(s.window, &s.mode);
        SDL_SetWindowFullscreen(s.window, flag);
    }
}

void RenderWindow::pumpEvents(WindowEvents& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: events.quit = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (isFullScreenKey(event.key)) toggleFullScreen(*state_);
                if (const int vk = virtualKey(event.key.keysym.sym); vk >= 0)
                    reportKey(events, static_cast<unsigned>(vk), event.type == SDL_KEYDOWN);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.quit = true;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) reportDrawable(state_->window, events);
                break;
            default: break;
        }
    }
}

void showErrorBox(RenderWindow* window, const char* text) {
    // Also on stderr, so a run without anyone at the screen still says why it ended.
    std::fprintf(stderr, "ERROR: %s\n", text);
    // A full-screen window could cover a box of its own: the box sits over the window, which
    // leaves full screen for it (the display mode goes back with it).
    SDL_Window* parent = window ? window->state_->window : nullptr;
    if (parent) SDL_SetWindowFullscreen(parent, 0);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ERROR", text, parent);
}

int main(int argc, char** argv) {
    // Keep glibc from returning freed pages to the system and handing the driver fresh ones
    // every frame: that page churn costs the software renderer most of its speed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    bool window = false;
    bool modeChange = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[i], "--mode-change") == 0) {
            modeChange = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usageText, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "zarnex: unknown option %s\n%s", argv[i], usageText);
            return 2;
        }
    }
    Show show;
    runShow(show, ScreenMode{!window && settingsScreenMode.fullScreen, modeChange});
    return 0;
}
