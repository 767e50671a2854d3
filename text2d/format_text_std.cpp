// Formatting through the standard library.
#include "text2d/format_text.h"

#include <cstdio>

int formatText(char* buffer, std::size_t size, const char* format, va_list args) {
    return std::vsnprintf(buffer, size, format, args);
}
