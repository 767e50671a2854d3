// Canonical 44-byte RIFF header, little-endian fields, then the samples.
#include "tools/capture/wav_file.h"

#include <cstdio>

namespace {
// Builds a whole WAV file in memory, header fields through put() and then the samples, and writes
// it in one go. put() emits the low byte first whatever the machine's byte order.
void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

bool writeWav(const std::string& path, int rate, const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte start: 44 - 8 = 36.
    put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 2, 2);  // stereo
    put(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second: two channels of two bytes, so 48000 Hz gives 192000.
    put(out, static_cast<uint32_t>(rate) * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, dataBytes, 4);
    for (int16_t s : samples) put(out, static_cast<uint16_t>(s), 2);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}
