// Win32 platform layer: WinMain, the GL window with its display-mode change, the window
// procedure, the message pump and the error box.
#include "app/entry.h"
#include "app/render_window.h"

#include <windows.h>

struct RenderWindow::State {
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    HGLRC hglrc = nullptr;
};

namespace {
const char* const windowClass = "GLWindow";

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: resizeView(LOWORD(lParam), HIWORD(lParam)); break;
        case WM_CLOSE:
            // Default processing destroys the window at once; the loop sees the quit message next.
            PostMessageA(window, WM_QUIT, 0, 0);
            break;
        case WM_KEYDOWN: setKey(LOWORD(wParam), true); break;
        case WM_KEYUP: setKey(LOWORD(wParam), false); break;
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

RenderWindow::RenderWindow(const char* title, int width, int height, int colorBits, bool fullScreen)
    : state_(new State) {
    HINSTANCE instance = GetModuleHandleA(nullptr);

    WNDCLASSA windowClassInfo = {};
    windowClassInfo.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClassInfo.lpfnWndProc = windowProc;
    windowClassInfo.hInstance = instance;
    windowClassInfo.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClassInfo.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClassInfo.lpszClassName = windowClass;
    if (!RegisterClassA(&windowClassInfo)) throw "Register window class failed";

    if (fullScreen) {
        DEVMODEA mode = {};
        mode.dmSize = sizeof(mode);
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmBitsPerPel = colorBits;
        mode.dmPelsWidth = width;
        mode.dmPelsHeight = height;
        // A refused mode is not an error: the window opens centred instead.
        if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) fullScreen = false;
    }

    const DWORD style = (fullScreen ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    int x = 0;
    int y = 0;
    if (!fullScreen) {
        x = GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
        y = GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    }

    HWND window =
        CreateWindowExA(0, windowClass, title, style, x, y, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) throw "Create window failed";
    state_->hwnd = window;

    HDC dc = GetDC(window);
    if (!dc) throw "Create DC failed";
    state_->hdc = dc;

    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = static_cast<BYTE>(colorBits);
    format.cDepthBits = 16;
    const int formatIndex = ChoosePixelFormat(dc, &format);
    if (formatIndex == 0) throw "No suitable pixel format found";
    if (!SetPixelFormat(dc, formatIndex, &format)) throw "Set pixelformat failed";

    HGLRC context = wglCreateContext(dc);
    if (!context) throw "Create GL Context failed";
    state_->hglrc = context;
    if (!wglMakeCurrent(dc, context)) throw "Select Contexts failed";

    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    resizeView(width, height);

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

bool pumpMessages() {
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) quit = true;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return quit;
}

void showErrorBox(const char* text) { MessageBoxA(nullptr, text, "ERROR", MB_ICONERROR); }

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Show show;
    return runShow(show);
}
