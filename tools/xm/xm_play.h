// zarnex-xm play: a song on the sound device through the show's own wave output, with a live
// line in the terminal and keys to pause, move between orders and quit.
#pragma once

#include <string>

// argc / argv are the options after the song. Returns the exit code: 0 played, 1 the song or the
// sound device failed (message printed), 2 bad options (the caller prints the usage), 130 Ctrl-C.
int play(const std::string& path, int argc, char** argv);
