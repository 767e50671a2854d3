// zarnex-xm: "info" prints a module's header facts as the engine loaded them; "render" plays
// it through the engine's block renderer into a 44.1 kHz 16-bit stereo WAV file; "play" plays
// it on the sound device (zarnex-xm-play, started for it: see xm_song.h).
#include "music/offline_render.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "tools/common/wav_writer.h"
#include "tools/xm/xm_song.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where a file that ends before the data it declares ran out of bytes.
std::string whereEnded(const LoadReport& report) {
    const std::string instrument = "instrument " + std::to_string(report.instrument);
    const std::string sample = "sample " + std::to_string(report.sample) + " of " + instrument;
    switch (report.endedIn) {
        case LoadPart::none: return "no";
        case LoadPart::moduleHeader: return "the file ends in the module header";
        case LoadPart::pattern: return "the file ends in pattern " + std::to_string(report.pattern);
        case LoadPart::instrumentHeader: return "the file ends in the header of " + instrument;
        case LoadPart::sampleHeader: return "the file ends in the header of " + sample;
        case LoadPart::sampleData: return "the file ends in the data of " + sample;
    }
    return "";
}

int info(const std::string& path) {
    Song song;
    if (!load(path, song)) return 1;
    const Module& m = *song.module;
    int samples = 0;
    for (int i = 0; i < m.instrumentCount; ++i) samples += m.instruments[i].sampleCount;
    std::printf("file: %s\n", path.c_str());
    std::printf("truncated: %s\n", whereEnded(song.report).c_str());
    std::printf("channels: %d\n", m.channelCount);
    std::printf("song length: %d\n", m.songLength);
    std::printf("restart position: %d\n", m.restartPosition);
    std::printf("patterns: %d (%d named by the order list)\n", m.patternCount, m.usedPatterns);
    std::printf("instruments: %d\n", m.instrumentCount);
    std::printf("samples: %d\n", samples);
    std::printf("frequency table: %s\n", (m.flags & linearFrequencies) ? "linear" : "amiga");
    std::printf("speed: %d\n", m.defaultSpeed);
    std::printf("bpm: %d\n", m.defaultBpm);
    std::printf("order list:");
    for (int i = 0; i < m.songLength; ++i) std::printf(" %d", m.orderTable[i]);
    std::printf("\n");
    return 0;
}

int render(const std::string& path, const std::string& out, int argc, char** argv) {
    bool pass = true;
    double seconds = longestPass;
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--pass") {
            pass = true;
            seconds = longestPass;
        } else if (option == "--seconds" && i + 1 < argc && parseSeconds(argv[i + 1], seconds)) {
            pass = false;
            ++i;
        } else {
            std::fprintf(stderr, "zarnex-xm: bad option or value: %s\n", option.c_str());
            return usage();
        }
    }
    Song song;
    if (!load(path, song)) return 1;
    WavFileWriter wav;
    if (!wav.open(out, rate)) {
        std::fprintf(stderr, "zarnex-xm: cannot write %s\n", out.c_str());
        return 1;
    }
    Engine engine;
    beginOfflineRender(engine, song.module, rate);
    const int64_t total = static_cast<int64_t>(seconds * rate + 0.5);
    // A second per write: few, large writes.
    const auto chunk = std::make_unique_for_overwrite<int16_t[]>(2 * rate);
    int64_t written = 0;
    while (written < total) {
        int64_t n = std::min<int64_t>(rate, total - written);
        renderFrames(engine, chunk.get(), n);
        // The renderer works a block ahead: the pass may end inside what is not handed out yet.
        const bool passEnds = pass && songPassEnded(engine) && songPassFrames(engine) <= written + n;
        if (passEnds) n = songPassFrames(engine) - written;
        wav.write(chunk.get(), n);
        written += n;
        if (passEnds) break;
    }
    if (pass && !songPassEnded(engine))
        std::fprintf(stderr, "zarnex-xm: the order list did not come round within %.0f s; stopped there\n", seconds);
    if (!wav.close()) {
        std::fprintf(stderr, "zarnex-xm: writing %s failed\n", out.c_str());
        return 1;
    }
    std::printf("%s: %lld frames (%.2f s)\n", out.c_str(), static_cast<long long>(written),
                static_cast<double>(written) / rate);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "info") return info(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "render") return render(argv[2], argv[3], argc - 4, argv + 4);
    if (argc >= 3 && std::string(argv[1]) == "play") return startPlayer(argv);
    return usage();
}
