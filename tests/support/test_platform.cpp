// The test platform: window, clock, message queue and error box stand-ins.
#include "tests/support/test_platform.h"
#include "tests/support/test_wave_device.h"

#include "base/platform.h"

namespace testPlatform {
// Stands in for the program's platform layer: a test sets the inputs here, and the window, clock
// and error box functions below read them and count or store what they were asked to do.
// Everything is process-wide state, so a value set by one test reaches the next unless reset runs
// in between.
long double clock = 0;
int swaps = 0;
int quitAfterPumps = 0;
int pumps = 0;
std::vector<std::pair<unsigned, bool>> queuedKeys;
std::pair<int, int> queuedSize{0, 0};
const void* windowAtError = nullptr;
std::string errorText;
int errorBoxes = 0;
const char* windowFailure = nullptr;
const char* pumpFailure = nullptr;
std::vector<std::string> deviceCallsAtError;
const char* rasterFailure = nullptr;
int rasters = 0;

void reset() {
    clock = 0;
    swaps = 0;
    quitAfterPumps = 0;
    pumps = 0;
    queuedKeys.clear();
    queuedSize = {0, 0};
    windowAtError = nullptr;
    errorText.clear();
    errorBoxes = 0;
    windowFailure = nullptr;
    pumpFailure = nullptr;
    deviceCallsAtError.clear();
    rasterFailure = nullptr;
    rasters = 0;
}
}  // namespace testPlatform

long double clockSeconds() { return testPlatform::clock; }

RenderWindow::RenderWindow(const char*, int width, int height, int, ScreenMode, WindowEvents& events) {
    if (testPlatform::windowFailure) throw testPlatform::windowFailure;
    reportSize(events, width, height);
}
RenderWindow::~RenderWindow() = default;
void RenderWindow::swapBuffers() { ++testPlatform::swaps; }

void RenderWindow::pumpEvents(WindowEvents& events) {
    // Thrown before the queues are touched: the queued keys and size stay for a later call, and
    // pumps does not count this one.
    if (testPlatform::pumpFailure) throw testPlatform::pumpFailure;
    for (const auto& [code, down] : testPlatform::queuedKeys) reportKey(events, code, down);
    testPlatform::queuedKeys.clear();
    if (testPlatform::queuedSize.first > 0)
        reportSize(events, testPlatform::queuedSize.first, testPlatform::queuedSize.second);
    testPlatform::queuedSize = {0, 0};
    // Counted before the comparison, so 1 means the first call, and 0 matches none as pumps is
    // already 1 there. Quit is set on that one call.
    if (++testPlatform::pumps == testPlatform::quitAfterPumps) events.quit = true;
}

void showErrorBox(RenderWindow* window, const char* text) {
    testPlatform::windowAtError = window;
    testPlatform::errorText = text;
    // A copy of the log as it stands now, so device calls made after the error box do not show in
    // it.
    testPlatform::deviceCallsAtError = testWaveDevice::calls();
    ++testPlatform::errorBoxes;
}
