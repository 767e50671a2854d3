// Reading and loading a song file for the XM tool's commands.
#include "tools/xm/xm_song.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

// Turns a file into an engine song, option text into range-checked numbers and a song into the
// length of one pass, and hands the play command over to a separate program. load comes first: it
// fills both fields of a Song, and passFrames then works on that handle, which the Song's
// destructor frees. load and startPlayer print their own errors, while the parsers and passFrames
// only return false or -1 and leave the message to the caller.
bool load(const std::string& path, Song& song) {
    // The C library's stream: the C++ one would set up its locale for one read, a good part of
    // a short render's cost.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<char> bytes;
    // n starts at 1 so that the first read happens. Only a read of zero bytes ends the loop, not a
    // short one: 100000 bytes arrive as 65536, 34464 and 0.
    for (size_t n = 1; in && n > 0;) {
        const size_t had = bytes.size();
        bytes.resize(had + 65536);
        n = std::fread(bytes.data() + had, 1, 65536, in);
        // Cuts off the unread part of the block, so that bytes.size() is the exact file length
        // passed to the engine.
        bytes.resize(had + n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, so a
    // partly read file is never loaded.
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
    // Adding half the rate before dividing rounds to the nearest millisecond. 90.5 seconds of
    // frames give 90500, printed as 01:30.500; minutes are not wrapped into hours.
    const int64_t milliseconds = (frames * 1000 + defaultRate / 2) / defaultRate;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(milliseconds / 60000),
                  static_cast<long long>(milliseconds / 1000 % 60), static_cast<long long>(milliseconds % 1000));
    return text;
}

bool parseNumber(const char* text, double min, double max, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // A NaN fails both comparisons and is refused. value has been written even when the result is
    // false.
    return end != text && *end == 0 && value >= min && value <= max;
}

bool parseSeconds(const char* text, double& seconds) { return parseNumber(text, 0, 24 * 3600, seconds) && seconds > 0; }

bool parseInteger(const char* text, int min, int max, int& value) {
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an older error
    // would otherwise reject a good number.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || errno != 0 || number < min || number > max) return false;
    value = static_cast<int>(number);
    return true;
}

zx_timing timingOption(bool wholeTicks) { return wholeTicks ? ZX_TIMING_WHOLE_TICKS : ZX_TIMING_EXACT; }

// Also returns -1 when the engine call fails or no player can be created.
int64_t passFrames(const Song& song, int rate, zx_timing timing) {
    int64_t frames = -1;
    if (timing == ZX_TIMING_EXACT) return zx_song_pass_frames(song.song, rate, &frames) == ZX_OK ? frames : -1;
    // The library measures the default timing only: other ticks are counted by playing the pass
    // without keeping it, a few milliseconds for a song of minutes.
    zx_player* player = nullptr;
    if (zx_player_new(song.song, rate, &player) != ZX_OK) return -1;
    zx_player_set_timing(player, timing);
    // Two samples per frame, enough for one second at this rate.
    std::vector<int16_t> scratch(2 * static_cast<size_t>(rate));
    const int64_t limit = static_cast<int64_t>(longestPass) * rate;
    frames = 0;
    // Checked once per second of sound, so a pass that ends exactly on the limit still counts, and
    // one that never ends stops within a second after it.
    while (frames <= limit && !zx_player_ended(player)) {
        size_t n = 0;
        zx_player_render_s16(player, scratch.data(), static_cast<size_t>(rate), &n);
        frames += static_cast<int64_t>(n);
    }
    zx_player_free(player);
    return frames <= limit ? frames : -1;
}

namespace {

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: zarnex-xm info SONG.xm\n"
                 "       zarnex-xm render SONG.xm OUT.wav [--pass | --passes N] [--seconds S] [--start S]\n"
                 "                 [--rate HZ] [--format s16|f32] [--whole-ticks]\n"
                 "       zarnex-xm play SONG.xm [--loop] [--seconds S] [--whole-ticks]\n"
                 "       zarnex-xm --help\n"
                 "render and play take one pass through the order list unless --seconds (or --loop) is given.\n"
                 "render: --passes N plays N passes (--pass is one); --seconds S stops after S seconds;\n"
                 "  --start S begins S seconds into the song, exactly; --rate HZ from %d to %d (%d);\n"
                 "  --format s16 (16-bit PCM, the default) or f32 (32-bit float).\n"
                 "--whole-ticks gives every tick whole frames, as the Zarnex show plays; without it the tempo\n"
                 "  is kept exactly.\n"
                 "play keys: space pause, left / right previous / next order, q or Escape quit.\n",
                 ZX_RATE_MIN, ZX_RATE_MAX, defaultRate);
}

}  // namespace

int usage() {
    printUsage(stderr);
    return 2;
}

int help() {
    printUsage(stdout);
    return 0;
}

int startPlayer(char** argv) {
    // Beside the running program, found through the kernel, not through PATH or argv[0].
    std::string player(4096, '\0');
    // readlink adds no terminating zero; its return value is the only length, used below to trim
    // the buffer.
    const ssize_t length = readlink("/proc/self/exe", player.data(), player.size() - 1);
    if (length <= 0) {
        std::fprintf(stderr, "zarnex-xm: cannot find where this program is installed\n");
        return 1;
    }
    player.resize(static_cast<size_t>(length));
    // Keeps everything up to the last slash: /usr/bin/zarnex-xm becomes /usr/bin/zarnex-xm-play.
    player = player.substr(0, player.rfind('/') + 1) + "zarnex-xm-play";
    // argv goes on unchanged because the player's main expects "play" in argv[1] and the song in
    // argv[2]. execv returns only on failure, so the lines below need no test.
    execv(player.c_str(), argv);
    std::fprintf(stderr, "zarnex-xm: cannot start the player %s: %s\n", player.c_str(), std::strerror(errno));
    return 1;
}
