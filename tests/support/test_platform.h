// A platform layer for tests: a window that only counts presents, a clock the test sets,
// a message queue the test fills and an error box that records its text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testPlatform {
extern long double clock;      // what clockSeconds returns
extern int swaps;              // swapBuffers calls
extern int quitAfterPumps;     // pumpMessages reports the quit message on this call (0: never)
extern int pumps;              // pumpMessages calls
// Key events (virtual-key code, down) that the next pumpMessages call delivers, in order.
extern std::vector<std::pair<unsigned, bool>> queuedKeys;
extern std::string errorText;  // last text shown by showErrorBox
extern int errorBoxes;         // showErrorBox calls
extern const char* windowFailure;  // when set, the RenderWindow constructor throws it
void reset();
}  // namespace testPlatform
