// The show clock on SDL's high-resolution counter.
#include "base/platform.h"

#include <SDL.h>

long double clockSeconds() {
    static const long double frequency = static_cast<long double>(SDL_GetPerformanceFrequency());
    return static_cast<long double>(SDL_GetPerformanceCounter()) / frequency;
}
