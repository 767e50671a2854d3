// A song file as the XM tool's commands take it: read whole and loaded through the engine's
// public interface, with the number parsing and limits the commands share.
#pragma once

#include "zarnex/xm.h"

#include <string>

// What info measures and play plays at, and render's rate unless told otherwise.
constexpr int defaultRate = ZX_RATE_DEFAULT;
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
// A whole decimal number from min to max, and nothing after it.
bool parseInteger(const char* text, int min, int max, int& value);
// A number from min to max, and nothing after it.
bool parseNumber(const char* text, double min, double max, double& value);
// mm:ss.mmm of a number of frames at the default rate.
std::string exactClock(int64_t frames);
// The frames of one pass at rate with a timing; -1 when the order list does not come round
// within longestPass.
int64_t passFrames(const Song& song, int rate, zx_timing timing);
// A player's timing from the options: --whole-ticks asks for whole-frame ticks.
zx_timing timingOption(bool wholeTicks);

// The commands' usage text on standard error; returns 2, the exit code of a bad command line.
int usage();
// The same on standard output for --help; returns 0.
int help();
// Replaces this process by zarnex-xm-play, installed beside it, with the same arguments: the
// sound libraries (SDL loads some sixty shared objects) are loaded only when a song is played,
// not for every render. Returns 1 with a message when it cannot be started.
int startPlayer(char** argv);
