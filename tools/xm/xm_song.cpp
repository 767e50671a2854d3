// Reading and loading a song file for the XM tool's commands.
#include "tools/xm/xm_song.h"

#include "music/module_source.h"
#include "music/xm_loader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

Song::~Song() { freeModule(module); }

bool load(const std::string& path, Song& song) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zarnex-xm: cannot read %s\n", path.c_str());
        return false;
    }
    song.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    useMemorySong(song.bytes.data(), song.bytes.size());
    song.module = loadModule(path.c_str());
    if (!song.module) {
        const char* reason = lastLoadReport().refusal;
        std::fprintf(stderr, "zarnex-xm: %s is not an XM module the engine accepts%s%s\n", path.c_str(),
                     reason ? ": " : "", reason ? reason : "");
        return false;
    }
    return true;
}

std::string songTitle(const Song& song) {
    // 17 bytes of signature, then 20 bytes of name.
    constexpr size_t nameAt = 17, nameLength = 20;
    std::string title;
    for (size_t i = nameAt; i < nameAt + nameLength && i < song.bytes.size() && song.bytes[i] != 0; ++i)
        title += song.bytes[i] >= 32 && song.bytes[i] < 127 ? static_cast<char>(song.bytes[i]) : '?';
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

bool parseSeconds(const char* text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text, &end);
    return end != text && *end == 0 && seconds > 0 && seconds <= 24 * 3600;
}
