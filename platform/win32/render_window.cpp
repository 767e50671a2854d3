// Win32 platform layer: WinMain, the GL window with its display-mode change, the window
// procedure, the message pump and the error box.
#include "app/entry.h"

#include <windows.h>

struct RenderWindow::State {
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    HGLRC hglrc = nullptr;
};

namespace {
const char* const windowClass = "GLWindow";

// The events record of the pump that is draining the queue: the window procedure has no other
// way to it without a call the program does not make. Messages sent outside a drain (creation,
// the error box) find none and change nothing the show sees; the constructor reports the size.
WindowEvents* pumpedEvents = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowEvents* events = pumpedEvents;
    switch (message) {
        case WM_SIZE:
            if (events) reportSize(*events, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CLOSE:
            // Default processing destroys the window at once; the loop sees the quit message next.
            PostMessageA(window, WM_QUIT, 0, 0);
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (events) reportKey(*events, LOWORD(wParam), message == WM_KEYDOWN);
            break;
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A constructor that fails releases what it had got, in the destructor's order, and throws.
[[noreturn]] void fail(RenderWindow::State* s, bool modeChanged, const char* text) {
    if (modeChanged) ChangeDisplaySettingsA(nullptr, 0);
    if (s->hglrc) wglDeleteContext(s->hglrc);
    if (s->hdc) ReleaseDC(s->hwnd, s->hdc);
    if (s->hwnd) DestroyWindow(s->hwnd);
    UnregisterClassA(windowClass, GetModuleHandleA(nullptr));
    delete s;
    throw text;
}
}  // namespace

RenderWindow::RenderWindow(const char* title, int width, int height, int colorBits, ScreenMode mode,
                           WindowEvents& events)
    : state_(new State) {
    State* s = state_;
    HINSTANCE instance = GetModuleHandleA(nullptr);

    WNDCLASSA windowClassInfo = {};
    windowClassInfo.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClassInfo.lpfnWndProc = windowProc;
    windowClassInfo.hInstance = instance;
    windowClassInfo.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClassInfo.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClassInfo.lpszClassName = windowClass;
    if (!RegisterClassA(&windowClassInfo)) {
        delete s;
        throw "Register window class failed";
    }

    // Full screen is always the change to the show's own mode here.
    bool fullScreen = mode.fullScreen;
    if (fullScreen) {
        DEVMODEA displayMode = {};
        displayMode.dmSize = sizeof(displayMode);
        displayMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        displayMode.dmBitsPerPel = colorBits;
        displayMode.dmPelsWidth = width;
        displayMode.dmPelsHeight = height;
        // A refused mode is not an error: the window opens centred instead.
        if (ChangeDisplaySettingsA(&displayMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) fullScreen = false;
    }

    const DWORD style = (fullScreen ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    int x = 0;
    int y = 0;
    if (!fullScreen) {
        x = GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
        y = GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    }

    s->hwnd = CreateWindowExA(0, windowClass, title, style, x, y, width, height, nullptr, nullptr, instance, nullptr);
    if (!s->hwnd) fail(s, fullScreen, "Create window failed");

    s->hdc = GetDC(s->hwnd);
    if (!s->hdc) fail(s, fullScreen, "Create DC failed");

    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = static_cast<BYTE>(colorBits);
    format.cDepthBits = 16;
    const int formatIndex = ChoosePixelFormat(s->hdc, &format);
    if (formatIndex == 0) fail(s, fullScreen, "No suitable pixel format found");
    if (!SetPixelFormat(s->hdc, formatIndex, &format)) fail(s, fullScreen, "Set pixelformat failed");

    s->hglrc = wglCreateContext(s->hdc);
    if (!s->hglrc) fail(s, fullScreen, "Create GL Context failed");
    if (!wglMakeCurrent(s->hdc, s->hglrc)) fail(s, fullScreen, "Select Contexts failed");

    ShowWindow(s->hwnd, SW_SHOW);
    SetForegroundWindow(s->hwnd);
    SetFocus(s->hwnd);
    // The requested size, in windowed mode too, where it is larger than the client area: it
    // stands until a later WM_SIZE, whatever the window was sent while it was being made.
    reportSize(events, width, height);

    if (fullScreen) ShowCursor(FALSE);
}

RenderWindow::~RenderWindow() {
    ShowCursor(TRUE);
    ChangeDisplaySettingsA(nullptr, 0);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(state_->hglrc);
    ReleaseDC(state_->hwnd, state_->hdc);
    DestroyWindow(state_->hwnd);
    UnregisterClassA(windowClass, GetModuleHandleA(nullptr));
    delete state_;
}

void RenderWindow::swapBuffers() { SwapBuffers(state_->hdc); }

void RenderWindow::pumpEvents(WindowEvents& events) {
    pumpedEvents = &events;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) events.quit = true;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    pumpedEvents = nullptr;
}

void showErrorBox(RenderWindow*, const char* text) { MessageBoxA(nullptr, text, "ERROR", MB_ICONERROR); }

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Show show;
    return runShow(show);
}
