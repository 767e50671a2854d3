// A song file as the XM tool's commands take it: read whole, loaded by the engine, with the
// number parsing and limits the commands share.
#pragma once

#include "music/music.h"
#include "music/xm_loader.h"

#include <string>
#include <vector>

constexpr int rate = defaultOutputRate;
constexpr double longestPass = 30 * 60;  // seconds; a song whose orders never come round again stops here

struct Song {
    std::vector<unsigned char> bytes;
    Module* module = nullptr;
    LoadReport report;
    ~Song();
};

// Prints the reason and returns false when the file cannot be read or is not accepted.
bool load(const std::string& path, Song& song);
// The title from the file's header, trailing blanks removed and unprintable bytes shown as '?'.
std::string songTitle(const Song& song);
// A positive number of seconds up to a day.
bool parseSeconds(const char* text, double& seconds);

// The commands' usage text on standard error; returns 2, the exit code of a bad command line.
int usage();
// Replaces this process by zarnex-xm-play, installed beside it, with the same arguments: the
// sound libraries (SDL loads some sixty shared objects) are loaded only when a song is played,
// not for every render. Returns 1 with a message when it cannot be started.
int startPlayer(char** argv);
