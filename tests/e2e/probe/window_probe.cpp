// Test helper run under Wine beside the show: reports what the show's windows look like from
// inside Windows, where X11 cannot see them (the window class, styles, outer rectangle, the
// text of a message box).
//   window_probe window   -> "class=GLWindow title=Zarnex style=0x... x=.. y=.. width=.. height=.. screen=WxH"
//   window_probe errorbox -> "caption=ERROR text=<message> icon=yes"
//   window_probe dpi      -> "awareness=per-monitor window_dpi=144 system_dpi=144": the DPI awareness
//                            the show's window was created with (its process's), and the DPIs in force
// Exit code 1 when the window is not there. The probe itself is per-monitor DPI aware, so every
// size it reports is in device pixels.
#define WINVER 0x0A00
#define _WIN32_WINNT 0x0A00
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
int reportShowWindow() {
    HWND window = FindWindowA("GLWindow", "Zarnex");
    if (!window) return 1;
    char className[64] = {};
    char title[64] = {};
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, title, sizeof(title));
    RECT rect;
    GetWindowRect(window, &rect);
    std::printf("class=%s title=%s style=0x%lx exstyle=0x%lx x=%ld y=%ld width=%ld height=%ld screen=%dx%d\n",
                className, title, static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)), rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top, GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN));
    return 0;
}

// A message box is a dialog (class "#32770"); its text is the static control with id 0xFFFF and
// its icon a static control (id 0x14 on Windows, 0x440 under Wine) holding an icon. Icon handles
// are private to each process, so which icon it is shows only on a screenshot.
int reportErrorBox() {
    HWND box = FindWindowA("#32770", "ERROR");
    if (!box) return 1;
    char text[256] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
    bool icon = false;
    for (int id : {0x14, 0x440}) {
        HWND control = GetDlgItem(box, id);
        if (control && SendMessageA(control, STM_GETICON, 0, 0) != 0) icon = true;
    }
    std::printf("caption=ERROR text=%s icon=%s\n", text, icon ? "yes" : "no");
    return 0;
}
// A window carries the DPI awareness of the thread that created it, which a process without
// calls of its own takes from its manifest; unlike the process's, it can be read from outside.
int reportDpi() {
    HWND window = FindWindowA("GLWindow", "Zarnex");
    if (!window) return 1;
    const char* names[] = {"unaware", "system", "per-monitor"};
    const DPI_AWARENESS awareness = GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window));
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    std::printf("awareness=%s window_dpi=%u system_dpi=%d\n",
                awareness >= 0 && awareness <= 2 ? names[awareness] : "invalid", GetDpiForWindow(window), systemDpi);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc == 2 && std::strcmp(argv[1], "window") == 0) return reportShowWindow();
    if (argc == 2 && std::strcmp(argv[1], "errorbox") == 0) return reportErrorBox();
    if (argc == 2 && std::strcmp(argv[1], "dpi") == 0) return reportDpi();
    std::fprintf(stderr, "usage: window_probe window|errorbox|dpi\n");
    return 2;
}
