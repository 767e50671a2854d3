// Win32 show clock: the high-resolution counter, or the millisecond tick count where the
// counter is missing. The source is chosen on the first call and kept.
#include "base/platform.h"

#include <windows.h>

#include <cstdint>

long double clockSeconds() {
    static bool chosen = false;
    static bool highResolution = false;
    static int64_t frequency = 1000;
    if (!chosen) {
        LARGE_INTEGER counterFrequency;
        if (QueryPerformanceFrequency(&counterFrequency)) {
            highResolution = true;
            frequency = counterFrequency.QuadPart;
        }
        chosen = true;
    }
    uint64_t count;
    if (highResolution) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        count = static_cast<uint64_t>(counter.QuadPart);
    } else {
        count = GetTickCount();
    }
    return static_cast<long double>(count) / static_cast<long double>(frequency);
}
