// zarnex-xm-play: the sound-device half of zarnex-xm, which starts it for "play" with its own
// arguments (see startPlayer).
#include "tools/xm/xm_play.h"
#include "tools/xm/xm_song.h"

#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) != "play") return usage();
    const int result = play(argv[2], argc - 3, argv + 3);
    return result == 2 ? usage() : result;
}
