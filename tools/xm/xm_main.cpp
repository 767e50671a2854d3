// zarnex-xm: "info" prints a module's facts as the engine loaded them; "render" plays it through
// the engine into a stereo WAV file (44.1 kHz 16-bit unless asked otherwise); "play" plays it on the sound device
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

// The most passes render plays: with a pass of up to an hour, more than a month of sound.
constexpr int maxPasses = 1000;

int info(const std::string& path) {
    Song song;
    if (!load(path, song)) return 1;
    const zx_song_info& m = song.info;
    const int64_t pass = passFrames(song, defaultRate, ZX_TIMING_EXACT);
    const unsigned version = zx_version();
    std::printf("file: %s\n", path.c_str());
    std::printf("title: %s\n", m.title);
    std::printf("tracker: %s\n", m.tracker);
    std::printf("format version: %d.%02d\n", m.format_version >> 8, m.format_version & 0xFF);
    std::printf("length: %s\n", pass >= 0 ? (exactClock(pass) + " (one pass)").c_str() : "more than an hour");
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
    std::printf("library: zarnex-xm %u.%u.%u\n", version >> 16, version >> 8 & 0xFF, version & 0xFF);
    std::printf("order list:");
    for (int i = 0; i < m.orders; ++i) std::printf(" %d", zx_song_order(song.song, i));
    std::printf("\n");
    // The names: trackers keep the song's message in them, one line a name.
    static const char* const loops[] = {"no loop", "forward loop", "ping-pong loop"};
    for (int i = 1; i <= m.instruments; ++i) {
        char name[23];
        zx_song_instrument_name(song.song, i, name);
        const int samples = zx_song_instrument_samples(song.song, i);
        std::printf("instrument %d: \"%s\" (%d sample%s)\n", i, name, samples, samples == 1 ? "" : "s");
        for (int k = 1; k <= samples; ++k) {
            zx_sample_info s{};
            zx_song_sample_info(song.song, i, k, &s);
            std::printf("  sample %d: \"%s\", %u frames, %s", k, s.name, s.length, loops[s.loop]);
            if (s.loop) std::printf(" %u + %u", s.loop_start, s.loop_length);
            std::printf(", volume %d, finetune %d, panning %d, relative note %d\n", s.volume, s.finetune, s.panning,
                        s.relative_note);
        }
    }
    return 0;
}

struct RenderOptions {
    int passes = 1;       // ZX_FOREVER when only --seconds bounds the render
    double seconds = -1;  // --seconds; otherwise longestPass for each pass
    double start = 0;
    int rate = defaultRate;
    WavSamples format = WavSamples::s16;
    bool wholeTicks = false;
};

// False on an unknown option or a value out of range.
bool parseRender(int argc, char** argv, RenderOptions& o) {
    bool passesGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        const bool flag = option == "--pass" || option == "--whole-ticks";
        const char* value = !flag && i + 1 < argc ? argv[++i] : nullptr;
        bool ok = true;
        if (option == "--pass") {
            o.passes = 1;
            passesGiven = true;
        } else if (option == "--whole-ticks") {
            o.wholeTicks = true;
        } else if (!value) {
            ok = false;
        } else if (option == "--passes") {
            ok = parseInteger(value, 1, maxPasses, o.passes);
            passesGiven = true;
        } else if (option == "--seconds") {
            ok = parseSeconds(value, o.seconds);
        } else if (option == "--start") {
            ok = parseNumber(value, 0, 24 * 3600, o.start);
        } else if (option == "--rate") {
            ok = parseInteger(value, ZX_RATE_MIN, ZX_RATE_MAX, o.rate);
        } else if (option == "--format") {
            const std::string format = value;
            ok = format == "s16" || format == "f32";
            o.format = format == "f32" ? WavSamples::f32 : WavSamples::s16;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "zarnex-xm: bad option or value: %s\n", option.c_str());
            return false;
        }
    }
    // --seconds alone plays on through the passes until the time is up.
    if (o.seconds > 0 && !passesGiven) o.passes = ZX_FOREVER;
    return true;
}

int render(const std::string& path, const std::string& out, int argc, char** argv) {
    RenderOptions o;
    if (!parseRender(argc, argv, o)) return usage();
    Song song;
    if (!load(path, song)) return 1;
    zx_player* made = nullptr;
    if (zx_player_new(song.song, o.rate, &made) != ZX_OK) {
        std::fprintf(stderr, "zarnex-xm: out of memory\n");
        return 1;
    }
    const std::unique_ptr<zx_player, void (*)(zx_player*)> owned(made, zx_player_free);
    zx_player* player = owned.get();
    // The timing first: a seek replays the song with the timing set.
    zx_player_set_timing(player, timingOption(o.wholeTicks));
    zx_player_set_passes(player, o.passes);
    if (o.start > 0) {
        const zx_status status = zx_player_seek_time(player, o.start);
        if (status != ZX_OK) {
            std::fprintf(stderr, "zarnex-xm: cannot start %.3f s into the song: %s\n", o.start,
                         status == ZX_ERROR_ARGUMENT ? "further than a seek may play through" : zx_status_text(status));
            return 1;
        }
    }
    WavFileWriter wav;
    if (!wav.open(out, o.rate, o.format)) {
        std::fprintf(stderr, "zarnex-xm: cannot write %s\n", out.c_str());
        return 1;
    }
    const double seconds = o.seconds > 0 ? o.seconds : longestPass * o.passes;
    const int64_t total = static_cast<int64_t>(seconds * o.rate + 0.5);
    // Writes of 64 KiB (16-bit) or 128 KiB: large enough to be few, small enough that a short
    // song's render is not mostly the faulting-in of its buffer.
    constexpr int64_t chunkFrames = 16384;
    static int16_t chunk[2 * chunkFrames];
    static float floatChunk[2 * chunkFrames];
    int64_t written = 0;
    while (written < total && !zx_player_ended(player)) {
        const size_t frames = static_cast<size_t>(std::min(chunkFrames, total - written));
        size_t n = 0;
        const bool f32 = o.format == WavSamples::f32;
        const zx_status status = f32 ? zx_player_render_f32(player, floatChunk, frames, &n)
                                     : zx_player_render_s16(player, chunk, frames, &n);
        if (status != ZX_OK) {
            std::fprintf(stderr, "zarnex-xm: rendering failed: %s\n", zx_status_text(status));
            return 1;
        }
        if (f32) {
            wav.write(floatChunk, static_cast<int64_t>(n));
        } else {
            wav.write(chunk, static_cast<int64_t>(n));
        }
        written += static_cast<int64_t>(n);
    }
    if (o.seconds <= 0 && !zx_player_ended(player))
        std::fprintf(stderr, "zarnex-xm: the order list did not come round within %.0f s; stopped there\n", seconds);
    if (!wav.close()) {
        std::fprintf(stderr, "zarnex-xm: writing %s failed\n", out.c_str());
        return 1;
    }
    std::printf("%s: %lld frames (%.2f s)\n", out.c_str(), static_cast<long long>(written),
                static_cast<double>(written) / o.rate);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return help();
    if (argc == 3 && std::string(argv[1]) == "info") return info(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "render") return render(argv[2], argv[3], argc - 4, argv + 4);
    if (argc >= 3 && std::string(argv[1]) == "play") return startPlayer(argv);
    return usage();
}
