// The show clock on SDL's high-resolution counter.
#include "base/platform.h"

#include <SDL.h>

long double clockSeconds() {
    // The frequency is asked for each time rather than kept: it is fixed while the program runs,
    // so the readings are the same, and the clock keeps no state outside the show.
    return static_cast<long double>(SDL_GetPerformanceCounter()) /
           static_cast<long double>(SDL_GetPerformanceFrequency());
}
