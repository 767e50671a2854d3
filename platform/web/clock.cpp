// The show clock on the page's high-resolution time.
#include "base/platform.h"

#include <emscripten/emscripten.h>

long double clockSeconds() { return static_cast<long double>(emscripten_get_now()) / 1000; }
