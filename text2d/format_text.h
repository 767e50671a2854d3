// Formatting into a buffer with printf conventions, through the platform's C library.
// One unit per platform (format_text_win32.cpp, format_text_std.cpp).
#pragma once

#include <cstdarg>
#include <cstddef>

// Writes at most size bytes of the formatted text; returns its full length, or a negative value
// when the text did not fit (the buffer may then lack its terminating zero).
int formatText(char* buffer, std::size_t size, const char* format, va_list args);
