// Building binary files in memory: little-endian fields, and the whole file written at once.
#pragma once

#include <cstdint>
#include <vector>

inline void putLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// False when the file cannot be created or written completely.
bool writeFileBytes(const char* path, const std::vector<uint8_t>& bytes);
