// A platform layer for tests: a window that only counts presents, a clock the test sets,
// a message queue the test fills, an error box that records its text, and the native font raster
// made to fail where a test asks.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testPlatform {
extern long double clock;   // what clockSeconds returns
extern int swaps;           // swapBuffers calls
extern int quitAfterPumps;  // pumpEvents reports the quit message on this call (0: never)
extern int pumps;           // pumpEvents calls
// Key events (virtual-key code, down) that the next pumpEvents call delivers, in order.
extern std::vector<std::pair<unsigned, bool>> queuedKeys;
// A drawable size (width, height) that the next pumpEvents call reports; none while width is 0.
extern std::pair<int, int> queuedSize;
extern std::string errorText;      // last text shown by showErrorBox
extern int errorBoxes;             // showErrorBox calls
extern const void* windowAtError;  // the window showErrorBox was handed
extern const char* windowFailure;  // when set, the RenderWindow constructor throws it
extern const char* pumpFailure;    // when set, pumpEvents throws it
// The wave device's calls (test_wave_device.h) when the error box was last shown.
extern std::vector<std::string> deviceCallsAtError;
// When set, a font raster larger than the 512 x 512 of the picture's own scale throws it (a
// bitmap refused at a change of scale). Only in programs linked with the raster wrapped
// (gl/recording/raster_fault.cpp); rasters counts the rasters made there.
extern const char* rasterFailure;
extern int rasters;
void reset();
}  // namespace testPlatform
