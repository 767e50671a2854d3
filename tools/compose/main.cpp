// zarnex-compose: writes the show's song, as composed in code, to an XM file.
#include "tools/common/bytes.h"
#include "tools/compose/song_composer.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarnex-compose out.xm\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = writeXm(composeSong());
    if (!writeFileBytes(argv[1], bytes)) {
        std::fprintf(stderr, "zarnex-compose: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[1], bytes.size());
    return 0;
}
