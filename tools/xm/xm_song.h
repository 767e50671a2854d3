// A song file as the XM tool's commands take it: read whole and loaded through the engine's
// public interface, with the number parsing and limits the commands share.
#pragma once

#include "zarnex/xm.h"

#include <string>

constexpr int rate = 44100;
// Seconds: a pass whose orders never come round is cut here.
constexpr double longestPass = ZX_LONGEST_PASS;

struct Song {
    zx_song* song = nullptr;
    zx_song_info info{};
    Song() = default;
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;
    ~Song() { zx_song_free(song); }
};

// Prints the reason and returns false when the file cannot be read or is not accepted.
bool load(const std::string& path, Song& song);
// A positive number of seconds up to a day.
bool parseSeconds(const char* text, double& seconds);
// mm:ss.mmm of a number of frames at the tool's rate.
std::string exactClock(int64_t frames);

// The commands' usage text on standard error; returns 2, the exit code of a bad command line.
int usage();
// Replaces this process by zarnex-xm-play, installed beside it, with the same arguments: the
// sound libraries (SDL loads some sixty shared objects) are loaded only when a song is played,
// not for every render. Returns 1 with a message when it cannot be started.
int startPlayer(char** argv);
