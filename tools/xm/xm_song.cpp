// Reading and loading a song file for the XM tool's commands.
#include "tools/xm/xm_song.h"

#include "music/module_source.h"
#include "music/xm_loader.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

Song::~Song() { freeModule(module); }

bool load(const std::string& path, Song& song) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zarnex-xm: cannot read %s\n", path.c_str());
        return false;
    }
    song.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    useMemorySong(song.bytes.data(), song.bytes.size());
    song.module = loadModule(path.c_str(), &song.report);
    if (!song.module) {
        const char* reason = song.report.refusal;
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

int usage() {
    std::fprintf(stderr,
                 "usage: zarnex-xm info SONG.xm\n"
                 "       zarnex-xm render SONG.xm OUT.wav [--seconds S | --pass]\n"
                 "       zarnex-xm play SONG.xm [--loop] [--seconds S]\n"
                 "render and play take one pass through the order list unless --seconds (or --loop) is given.\n"
                 "play keys: space pause, left / right previous / next order, q or Escape quit.\n");
    return 2;
}

int startPlayer(char** argv) {
    // Beside the running program, found through the kernel, not through PATH or argv[0].
    std::string player(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", player.data(), player.size() - 1);
    if (length <= 0) {
        std::fprintf(stderr, "zarnex-xm: cannot find where this program is installed\n");
        return 1;
    }
    player.resize(static_cast<size_t>(length));
    player = player.substr(0, player.rfind('/') + 1) + "zarnex-xm-play";
    execv(player.c_str(), argv);
    std::fprintf(stderr, "zarnex-xm: cannot start the player %s: %s\n", player.c_str(), std::strerror(errno));
    return 1;
}
