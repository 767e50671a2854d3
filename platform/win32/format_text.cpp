// Formatting through the system's C runtime: the compiler's own conforming printf would add a
// sixth of the program's size for captions that only ever format plain strings.
#include "base/platform.h"

#include <stdio.h>

int formatText(char* buffer, std::size_t size, const char* format, va_list args) {
    return _vsnprintf(buffer, size, format, args);
}
