// Formatting through the C library (the native programs and the page).
#include "base/platform.h"

#include <cstdio>

int formatText(char* buffer, std::size_t size, const char* format, va_list args) {
    return std::vsnprintf(buffer, size, format, args);
}
