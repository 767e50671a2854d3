// zarnex-xm: "info" prints a module's facts as the engine loaded them; "render" plays it through
// the engine into a 44.1 kHz 16-bit stereo WAV file; "play" plays it on the sound device
// (zarnex-xm-play, started for it: see xm_song.h). Everything goes through the engine's public
// interface.
#include "tools/common/wav_writer.h"
#include "tools/xm/xm_song.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Where a file that ends before the data it declares ran out of bytes.
std::string whereEnded(const zx_song_info& info) {
    const std::string instrument = "instrument " + std::to_string(info.truncated_instrument);
    const std::string sample = "sample " + std::to_string(info.truncated_sample) + " of " + instrument;
    switch (info.truncated) {
        case ZX_PART_NONE: return "no";
        case ZX_PART_MODULE_HEADER: return "the file ends in the module header";
        case ZX_PART_PATTERN: return "the file ends in pattern " + std::to_string(info.truncated_pattern);
        case ZX_PART_INSTRUMENT_HEADER: return "the file ends in the header of " + instrument;
        case ZX_PART_SAMPLE_HEADER: return "the file ends in the header of " + sample;
        case ZX_PART_SAMPLE_DATA: return "the file ends in the data of " + sample;
    }
    return "";
}

int info(const std::string& path) {
    Song song;
    if (!load(path, song)) return 1;
    const zx_song_info& m = song.info;
    int64_t passFrames = 0;
    const zx_status pass = zx_song_pass_frames(song.song, rate, &passFrames);
    std::printf("file: %s\n", path.c_str());
    std::printf("title: %s\n", m.title);
    std::printf("tracker: %s\n", m.tracker);
    std::printf("format version: %d.%02d\n", m.format_version >> 8, m.format_version & 0xFF);
    std::printf("length: %s\n", pass == ZX_OK ? (exactClock(passFrames) + " (one pass)").c_str() : "more than an hour");
    std::printf("truncated: %s\n", whereEnded(m).c_str());
    std::printf("channels: %d\n", m.channels);
    std::printf("song length: %d\n", m.orders);
    std::printf("restart position: %d\n", m.restart_order);
    std::printf("patterns: %d (%d named by the order list)\n", m.patterns, m.patterns_in_orders);
    std::printf("instruments: %d\n", m.instruments);
    std::printf("samples: %d\n", m.samples);
    std::printf("frequency table: %s\n", m.linear_frequencies ? "linear" : "amiga");
    std::printf("speed: %d\n", m.speed);
    std::printf("bpm: %d\n", m.bpm);
    std::printf("order list:");
    for (int i = 0; i < m.orders; ++i) std::printf(" %d", zx_song_order(song.song, i));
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
    zx_player* player = nullptr;
    if (zx_player_new(song.song, rate, &player) != ZX_OK) {
        std::fprintf(stderr, "zarnex-xm: out of memory\n");
        return 1;
    }
    zx_player_set_passes(player, pass ? 1 : ZX_FOREVER);
    const int64_t total = static_cast<int64_t>(seconds * rate + 0.5);
    // Writes of 64 KiB: large enough to be few, small enough that a short song's render is not
    // mostly the faulting-in of its buffer.
    constexpr int64_t chunkFrames = 16384;
    int16_t chunk[2 * chunkFrames];
    int64_t written = 0;
    while (written < total && !zx_player_ended(player)) {
        size_t n = 0;
        zx_player_render_s16(player, chunk, static_cast<size_t>(std::min(chunkFrames, total - written)), &n);
        wav.write(chunk, static_cast<int64_t>(n));
        written += static_cast<int64_t>(n);
    }
    if (pass && !zx_player_ended(player))
        std::fprintf(stderr, "zarnex-xm: the order list did not come round within %.0f s; stopped there\n", seconds);
    zx_player_free(player);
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
