// Writing a file built in memory.
#include "tools/common/bytes.h"

#include <cstdio>

// Replaces any existing file; the close runs even after a short write, and its failure also
// returns false.
bool writeFileBytes(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}
