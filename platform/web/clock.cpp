// The show clock on the page's high-resolution time, with a hold for drawing fixed show times.
#include "base/platform.h"
#include "platform/web/clock.h"

#include <emscripten/emscripten.h>

namespace {
bool held = false;
long double lastReading = 0;
}  // namespace

long double clockSeconds() {
    if (!held) lastReading = static_cast<long double>(emscripten_get_now()) / 1000;
    return lastReading;
}

void holdClock() { held = true; }
