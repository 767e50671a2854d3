// Everything a platform supplies, and nothing else: a new port is one folder under platform/ that
// implements each function below (render_window.cpp, clock.cpp, ...), listed in its cmake/ file.
// The ports: win32 (the shipped program), sdl (native Linux), web (the page), headless (the
// capture tool; it shares the sdl text and thread units) and the test platform (tests/support);
// platform/common holds what several of them share. A port keeps its state in the records it
// hands out (the window, the sound device, a thread) rather than program-wide (the Windows
// clock's choice of source and its window procedure's way to the pump's events record are the
// exceptions), and never calls into the show: its pump fills an events record that the show
// applies to itself.
// The platform also owns the program's entry point (WinMain, main, the page's callbacks), which
// runs the show through app/entry.h.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---- Window events: what the pump saw since the show last applied them.
inline constexpr unsigned escapeKey = 27;
struct WindowEvents {
    // Per Windows virtual-key code: 0 no event, 1 released, 2 pressed; the last event counts.
    unsigned char keys[256] = {};
    // An Escape key-down among them: a tap, pressed and released within one drain, still counts.
    bool escapePressed = false;
    bool resized = false;  // the drawable has this size now (pixels)
    int width = 0;
    int height = 0;
    bool quit = false;  // the quit message, or the window was closed
};
// Codes of 256 and above have no entry and are ignored.
inline void reportKey(WindowEvents& events, unsigned code, bool down) {
    if (code >= 256) return;
    events.keys[code] = down ? 2 : 1;
    if (code == escapeKey && down) events.escapePressed = true;
}
inline void reportSize(WindowEvents& events, int width, int height) {
    events.resized = true;
    events.width = width;
    events.height = height;
}

// ---- Window and swap: the show's one window with its GL context.
// How the window covers the screen: full screen or a window, and whether full screen (at once or
// when the user switches to it) changes the display mode to the window's size rather than covering
// the desktop at its own resolution. The Windows program's full screen is always the mode change.
struct ScreenMode {
    bool fullScreen;
    bool modeChange;
};

class RenderWindow {
public:
    struct State;  // the port's own record
    // Opens the window and makes its context current, reporting its drawable size to events.
    // Throws a message text (const char*) on any failure, having released what it made.
    RenderWindow(const char* title, int width, int height, int colorBits, ScreenMode mode, WindowEvents& events);
    // Restores the display mode and releases the context and the window.
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Drains the message queue into events (keys, the drawable's size, quit).
    void pumpEvents(WindowEvents& events);
    // Presents the frame drawn so far.
    void swapBuffers();

private:
    friend void showErrorBox(RenderWindow* window, const char* text);
    State* state_ = nullptr;
};

// Shows a failure: caption "ERROR", error icon. window is the show's window, if one is open: a
// platform whose box could hide behind a full-screen window puts it over that window.
void showErrorBox(RenderWindow* window, const char* text);

// ---- Clock: seconds since an arbitrary origin; only differences are used.
long double clockSeconds();

// ---- Font raster: one face drawn character by character into a size x size 32-bit bitmap (512
// at 1024 x 768) stored bottom row first, bytes blue, green, red, reserved per pixel, white text
// in grey levels on black.
class FontRaster {
public:
    // Creates the drawing surface and the face (height: cell height in pixels).
    // Throws the atlas's message texts on failure, having released what it made.
    FontRaster(const char* face, int height, bool bold, bool italic, int size);
    // Releases the face, the bitmap and the drawing surface, in that order.
    ~FontRaster();
    FontRaster(const FontRaster&) = delete;
    FontRaster& operator=(const FontRaster&) = delete;

    // Advance widths in pixels of codes 0 to 255. Throws "Font failed to get character widths".
    void charWidths(int32_t advance[256]);
    // Draws one code with its cell's top-left corner at (left, top), y growing downwards: the cell
    // (advance wide, cell height high) is filled black first, the baseline lies at top + ascent.
    void drawChar(int code, int left, int top);
    // Everything drawn so far, size x size x 4 bytes; valid until the raster is destroyed.
    const uint8_t* pixels();

private:
    struct State;
    State* state_;
};

// ---- Text formatting with printf conventions, through the platform's C library.
// Writes at most size bytes of the formatted text; returns its full length, or a negative value
// when the text did not fit (the buffer may then lack its terminating zero).
int formatText(char* buffer, std::size_t size, const char* format, va_list args);

// ---- Wave device: one looping ring of 16-bit stereo PCM and a count of the bytes played.
struct WaveDevice;
// Opens the default device for 16-bit stereo PCM at rate frames per second; null if none.
WaveDevice* waveDeviceOpen(int rate);
// Hands the device the whole ring as one looping buffer (bytes = ring size in bytes).
void waveDevicePrepare(WaveDevice* device, int16_t* ring, uint32_t bytes);
// Begins playing the prepared ring in an endless loop.
void waveDeviceStart(WaveDevice* device);
// Bytes played since waveDeviceStart (wraps at 2^32).
uint32_t waveDevicePosition(WaveDevice* device);
// Takes the ring back from the device (it may still be sounding until waveDeviceReset).
void waveDeviceUnprepare(WaveDevice* device);
// Holds playback where it is, or lets it go on from there; the position stands still meanwhile.
void waveDevicePause(WaveDevice* device, bool paused);
// Stops playback at once.
void waveDeviceReset(WaveDevice* device);
// Releases the device and its record.
void waveDeviceClose(WaveDevice* device);
// A platform without threads (the page) runs the mixing passes itself, pass(context), until
// waveDeviceUnprepare, and returns true. The others return false and the mixing thread runs them.
bool waveDeviceTakesMixing(WaveDevice* device, void (*pass)(void* context), void* context);
// Called by the mixing thread on itself: the highest scheduling priority the platform grants.
void waveDeviceRaisePriority();

// ---- Thread: the mixing thread.
struct Thread;
// Runs body(context) on a new thread from now on; null when the system refuses (or has no) threads.
Thread* threadStart(void (*body)(void* context), void* context);
// Waits until the body has returned, then releases the record.
void threadJoin(Thread* thread);
// Pauses the caller.
void threadSleep(int milliseconds);
// Gives the rest of the caller's time slice to another ready thread.
void threadYield();

// ---- The song: the show's XM module as the program carries it (the "XM" resource 102, a
// linked-in array), mapped for the life of the process; empty (null, 0) when it is missing.
struct ByteSpan {
    const unsigned char* data;
    std::size_t size;
};
ByteSpan songBytes();
