// Reading and loading a song file for the XM tool's commands.
#include "tools/xm/xm_song.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

bool load(const std::string& path, Song& song) {
    // The C library's stream: the C++ one would set up its locale for one read, a good part of
    // a short render's cost.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<char> bytes;
    for (size_t n = 1; in && n > 0;) {
        const size_t had = bytes.size();
        bytes.resize(had + 65536);
        n = std::fread(bytes.data() + had, 1, 65536, in);
        bytes.resize(had + n);
    }
    if (!in || std::ferror(in)) {
        if (in) std::fclose(in);
        std::fprintf(stderr, "zarnex-xm: cannot read %s\n", path.c_str());
        return false;
    }
    std::fclose(in);
    const char* reason = nullptr;
    const zx_status status = zx_song_load(bytes.data(), bytes.size(), &song.song, &reason);
    if (status != ZX_OK) {
        std::fprintf(stderr, "zarnex-xm: %s is not an XM module the engine accepts: %s\n", path.c_str(),
                     reason ? reason : zx_status_text(status));
        return false;
    }
    zx_song_get_info(song.song, &song.info);
    return true;
}

std::string exactClock(int64_t frames) {
    const int64_t milliseconds = (frames * 1000 + rate / 2) / rate;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(milliseconds / 60000),
                  static_cast<long long>(milliseconds / 1000 % 60), static_cast<long long>(milliseconds % 1000));
    return text;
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
