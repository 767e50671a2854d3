// The test platform (_test): window, clock, message queue and error box stand-ins.
#include "tests/support/test_platform.h"
#include "tests/support/test_wave_device.h"

#include "base/platform.h"
#include "app/entry.h"
#include "app/render_window.h"

namespace testPlatform {
// Stands in for the window, clock, message pump and error box with plain variables that a test
// sets beforehand and reads afterwards. They outlive a single test, so reset has to run between
// tests.
long double clock = 0;
int swaps = 0;
int quitAfterPumps = 0;
int pumps = 0;
std::vector<std::pair<unsigned, bool>> queuedKeys;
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

RenderWindow::RenderWindow(const char*, int width, int height, int, bool) {
    // A null pointer means success; otherwise the text itself is thrown, so a handler must catch
    // const char*.
    if (testPlatform::windowFailure) throw testPlatform::windowFailure;
    resizeView(width, height);
}
RenderWindow::~RenderWindow() = default;
void RenderWindow::swapBuffers() { ++testPlatform::swaps; }

bool pumpMessages() {
    if (testPlatform::pumpFailure) throw testPlatform::pumpFailure;
    for (const auto& [code, down] : testPlatform::queuedKeys) setKey(code, down);
    // Cleared so that each queued key event is delivered by one pump only.
    testPlatform::queuedKeys.clear();
    // With quitAfterPumps at 3 the third call returns true. The count is raised first, so 0 does
    // not match and the loop runs on.
    return ++testPlatform::pumps == testPlatform::quitAfterPumps;
}

void showErrorBox(const char* text) {
    testPlatform::errorText = text;
    // Keeps the wave device's calls up to this moment, so a test can tell what came before the
    // error box.
    testPlatform::deviceCallsAtError = testWaveDevice::calls();
    ++testPlatform::errorBoxes;
}
