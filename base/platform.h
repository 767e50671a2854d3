// Everything a platform supplies, and nothing else: a new port is one folder under platform/ that
// implements each function below (render_window.cpp, clock.cpp, ...), listed in its cmake/ file.
// The ports: win32 (the shipped program), sdl (native Linux), web (the page), headless (the
// capture tool; it shares the sdl text and thread units) and the test platform (tests/support);
// platform/common holds what several of them share. Each keeps its state in one private record.
// The platform also owns the program's entry point (WinMain, main, the page's callbacks), which
// runs the show through app/entry.h.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct ResourceName;
namespace zx {
struct ResourceStream;
}

// ---- Window and swap: the show's one window with its GL context.
class RenderWindow {
public:
    // Opens the window and makes its context current, then sets the view (resizeView). Throws a
    // message text (const char*) on any failure.
    RenderWindow(const char* title, int width, int height, int colorBits, bool fullScreen);
    // Restores the display mode and releases the context and the window.
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Presents the frame drawn so far.
    void swapBuffers();

private:
    struct State;
    State* state_ = nullptr;
};

// ---- Keys and messages.
// Drains the message queue, reporting keys through setKey (app/render_window.h); true when the
// quit message was among them.
bool pumpMessages();
// Shows a start-up failure: caption "ERROR", error icon, no owner.
void showErrorBox(const char* text);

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
// Opens the default device for 16-bit stereo PCM at rate frames per second; false if none.
bool waveDeviceOpen(int rate);
// Hands the device the whole ring as one looping buffer (bytes = ring size in bytes).
void waveDevicePrepare(int16_t* ring, uint32_t bytes);
// Begins playing the prepared ring in an endless loop.
void waveDeviceStart();
// Bytes played since waveDeviceStart (wraps at 2^32).
uint32_t waveDevicePosition();
// Takes the ring back from the device (it may still be sounding until waveDeviceReset).
void waveDeviceUnprepare();
// Holds playback where it is, or lets it go on from there; the position stands still meanwhile.
void waveDevicePause(bool paused);
// Stops playback at once.
void waveDeviceReset();
// Releases the device.
void waveDeviceClose();
// A platform without threads (the page) runs the mixing passes from a timer of its own until
// waveDeviceUnprepare: it takes pass and returns true. The others return false and the mixing
// thread runs the passes.
bool waveDeviceTakesMixing(void (*pass)());
// Called by the mixing thread on itself: the highest scheduling priority the platform grants.
void waveDeviceRaisePriority();

// ---- Thread: the mixing thread.
struct Thread;
// Runs body on a new thread from now on; null when the system refuses (or has no) threads.
Thread* threadStart(void (*body)());
// Waits until the body has returned, then releases the record.
void threadJoin(Thread* thread);
// Pauses the caller.
void threadSleep(int milliseconds);
// Gives the rest of the caller's time slice to another ready thread.
void threadYield();

// ---- Song image: the show's song as the program carries it (an "XM" resource, a linked-in
// array), opened through newResourceStream (music/module_source.h). Identifier 102 is the song;
// any other name gives an empty stream.
zx::ResourceStream* openPlatformStream(ResourceName name);
