// Loads XM bytes through the engine's loader (from memory) for the music tests,
// and patches written files where a fixture needs a field the writer does not produce.
#pragma once

#include "music/xm_loader.h"
#include "tools/common/xm_writer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zx {

struct ModuleDeleter {
    void operator()(Module* m) const { freeModule(m); }
};
using ModulePtr = std::unique_ptr<Module, ModuleDeleter>;

// The bytes must outlive the call only; the loader copies what it keeps.
// What the loader found goes to report when one is given.
inline ModulePtr loadBytes(const std::vector<uint8_t>& bytes, LoadReport* report = nullptr) {
    return ModulePtr(loadModuleBytes(bytes.data(), bytes.size(), report));
}

inline ModulePtr loadSong(const XmSong& song, LoadReport* report = nullptr) { return loadBytes(writeXm(song), report); }

inline XmSample sampleOf(std::vector<int16_t> frames, bool sixteenBit = true) {
    XmSample s;
    s.frames = std::move(frames);
    s.sixteenBit = sixteenBit;
    return s;
}

inline XmSong songWith(std::vector<XmInstrument> instruments, int channels = 2) {
    XmSong song;
    song.channels = channels;
    song.orders = {0};
    song.patterns.resize(1);
    song.instruments = std::move(instruments);
    return song;
}

inline XmInstrument instrumentWith(std::vector<XmSample> samples, const std::string& name = "") {
    XmInstrument in;
    in.name = name;
    in.samples = std::move(samples);
    return in;
}

// Offset of a 22-byte name field in a written file (sample headers hold it at 18,
// instrument headers at 4).
inline size_t nameOffset(const std::vector<uint8_t>& bytes, const std::string& name) {
    for (size_t i = 0; i + name.size() <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], name.data(), name.size()) == 0) return i;
    return std::string::npos;
}

inline void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace zx
