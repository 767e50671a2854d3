// CPU time per second of song: this engine's C interface against two peer libraries, all in one
// process, so that neither a process start nor a WAV write is counted (bench/peer_speed.py counts
// both, which on a short song is most of what it measures). Each engine loads the song from memory
// and renders one pass at 44.1 kHz, 16-bit stereo, linear interpolation; the three take turns and
// each keeps the best of N runs. Figures, never pass/fail.
//
// usage: peer_lib_bench [--runs N] [SONG.xm ...]
// (default songs: the show's song, the fuzz corpus's .xm songs longer than 10 s, and the example
// song generated with 16, 22 and 32 channels, where the work per voice and per pass shows)

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/example_song.h"
#include "zarnex/xm.h"

namespace {

constexpr int rate = 44100;
// Frames a call for this engine and libopenmpt; libxmp hands out one tick a call by design.
constexpr size_t chunk_frames = 1024;
constexpr double default_min_seconds = 10.0;

using Bytes = std::vector<unsigned char>;

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Run {
    bool ok = false;
    double cpu = 0;  // load, render, free
    double mix = 0;  // the render alone (this engine only)
    int64_t frames = 0;
};

Run run_zx(const Bytes& data, std::vector<int16_t>& buffer) {
    Run run;
    const double start = cpu_seconds();
    zx_song* song = nullptr;
    if (zx_song_load(data.data(), data.size(), &song, nullptr) != ZX_OK) return run;
    zx_player* player = nullptr;
    if (zx_player_new(song, rate, &player) != ZX_OK) {
        zx_song_free(song);
        return run;
    }
    // The default: one pass, the exact timing.
    const double mix_start = cpu_seconds();
    size_t rendered = 0;
    do {
        if (zx_player_render_s16(player, buffer.data(), chunk_frames, &rendered) != ZX_OK) break;
        run.frames += static_cast<int64_t>(rendered);
    } while (rendered > 0);
    run.mix = cpu_seconds() - mix_start;
    zx_player_free(player);
    zx_song_free(song);
    run.cpu = cpu_seconds() - start;
    run.ok = true;
    return run;
}

Run run_xmp(const Bytes& data) {
    Run run;
    const double start = cpu_seconds();
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, data.data(), static_cast<long>(data.size())) != 0) {
        xmp_free_context(context);
        return run;
    }
    // Format 0: signed 16-bit stereo. One pass: the documented playing loop, which stops once
    // the frame info's loop_count leaves 0 (the song came round).
    if (xmp_start_player(context, rate, 0) == 0 && xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR) == 0) {
        xmp_frame_info info{};
        while (xmp_play_frame(context) == 0) {
            xmp_get_frame_info(context, &info);
            if (info.loop_count > 0) break;
            run.frames += info.buffer_size / 4;
        }
        run.ok = true;
        xmp_end_player(context);
    }
    xmp_release_module(context);
    xmp_free_context(context);
    run.cpu = cpu_seconds() - start;
    return run;
}

Run run_openmpt(const Bytes& data, std::vector<int16_t>& buffer) {
    Run run;
    const double start = cpu_seconds();
    openmpt_module* module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module) return run;
    // One pass: repeat count 0, and "stop" at the song's end rather than the default fade-out, so
    // that the output is the pass alone. Interpolation filter length 2: linear.
    if (openmpt_module_set_repeat_count(module, 0) == 1 &&
        openmpt_module_ctl_set_text(module, "play.at_end", "stop") == 1 &&
        openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2) == 1) {
        size_t rendered = 0;
        while ((rendered = openmpt_module_read_interleaved_stereo(module, rate, chunk_frames, buffer.data())) > 0)
            run.frames += static_cast<int64_t>(rendered);
        run.ok = true;
    }
    openmpt_module_destroy(module);
    run.cpu = cpu_seconds() - start;
    return run;
}

bool read_file(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

double zx_pass_seconds(const Bytes& data) {
    zx_song* song = nullptr;
    if (zx_song_load(data.data(), data.size(), &song, nullptr) != ZX_OK) return -1;
    int64_t frames = -1;
    const bool ok = zx_song_pass_frames(song, rate, &frames) == ZX_OK;
    zx_song_free(song);
    return ok ? static_cast<double>(frames) / rate : -1;
}

struct Song {
    std::string name;
    Bytes data;  // empty: the file cannot be read
};

Song song_file(const std::string& path) {
    Song song{std::filesystem::path(path).filename().string(), {}};
    read_file(path, song.data);
    return song;
}

std::vector<Song> default_songs() {
    namespace fs = std::filesystem;
    std::vector<Song> songs{song_file(ZARNEX_SOURCE_DIR "/resources/song.xm")};
    std::vector<std::string> corpus;
    for (const auto& entry : fs::directory_iterator(ZARNEX_SOURCE_DIR "/tests/fuzz/corpus"))
        if (entry.path().extension() == ".xm") corpus.push_back(entry.path().string());
    std::sort(corpus.begin(), corpus.end());
    for (const auto& path : corpus) {
        Song song = song_file(path);
        if (zx_pass_seconds(song.data) > default_min_seconds) songs.push_back(std::move(song));
    }
    for (const int channels : {16, 22, 32}) {
        const std::vector<uint8_t> bytes = writeXm(exampleSong(channels, 4));
        songs.push_back({"example " + std::to_string(channels) + " ch", Bytes(bytes.begin(), bytes.end())});
    }
    return songs;
}

enum { ZX, XMP, OPENMPT, ENGINES };
const char* const engine_names[ENGINES] = {"zx", "libxmp", "libopenmpt"};

struct Totals {
    double cpu[ENGINES] = {};
    double seconds[ENGINES] = {};
    double mix = 0;
};

void print_row(const char* name, const double ms[ENGINES], double mix_ms, const std::string& seconds) {
    std::printf("%-22s%10.3f%13.3f%13.3f%17.3f%11.2f%15.2f  %s\n", name, ms[ZX], mix_ms, ms[XMP], ms[OPENMPT],
                ms[XMP] / ms[ZX], ms[OPENMPT] / ms[ZX], seconds.c_str());
}

// The song's seconds as this engine renders them, and a peer's beside it when it renders another
// length (more than a millisecond apart).
std::string seconds_text(const double seconds[ENGINES]) {
    char text[160];
    int used = std::snprintf(text, sizeof text, "%.3f", seconds[ZX]);
    for (int e = XMP; e < ENGINES; ++e)
        if (std::fabs(seconds[e] - seconds[ZX]) > 0.001)
            used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), " %s %.3f", engine_names[e],
                                  seconds[e]);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<Song> songs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            if (runs < 1) {
                std::fprintf(stderr, "peer_lib_bench: --runs wants a number from 1\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
                   std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "usage: peer_lib_bench [--runs N] [SONG.xm ...]\n");
            return std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ? 0 : 2;
        } else {
            songs.push_back(song_file(argv[i]));
        }
    }
    if (songs.empty()) songs = default_songs();

    std::vector<int16_t> buffer(chunk_frames * 2);
    Totals totals;
    std::printf("%-22s%10s%13s%13s%17s%11s%15s  %s\n", "song", "zx ms/s", "zx mix ms/s", "libxmp ms/s",
                "libopenmpt ms/s", "libxmp/zx", "libopenmpt/zx", "seconds");
    for (const Song& song : songs) {
        const std::string& name = song.name;
        const Bytes& data = song.data;
        if (data.empty()) {
            std::printf("%-22s cannot be read\n", name.c_str());
            continue;
        }
        Run best[ENGINES];
        double best_mix = 0;
        bool ok = true;
        for (int r = 0; r < runs && ok; ++r) {
            const Run now[ENGINES] = {run_zx(data, buffer), run_xmp(data), run_openmpt(data, buffer)};
            for (int e = 0; e < ENGINES; ++e) {
                if (!now[e].ok) {
                    std::printf("%-22s %s does not load or play it\n", name.c_str(), engine_names[e]);
                    ok = false;
                    break;
                }
                if (r == 0 || now[e].cpu < best[e].cpu) best[e] = now[e];
            }
            if (ok && (r == 0 || now[ZX].mix < best_mix)) best_mix = now[ZX].mix;
        }
        if (!ok) continue;
        double ms[ENGINES];
        double seconds[ENGINES];
        for (int e = 0; e < ENGINES; ++e) {
            // Each engine's CPU over the seconds it rendered itself.
            seconds[e] = static_cast<double>(best[e].frames) / rate;
            ms[e] = seconds[e] > 0 ? 1000 * best[e].cpu / seconds[e] : 0;
            totals.cpu[e] += best[e].cpu;
            totals.seconds[e] += seconds[e];
        }
        totals.mix += best_mix;
        print_row(name.c_str(), ms, seconds[ZX] > 0 ? 1000 * best_mix / seconds[ZX] : 0, seconds_text(seconds));
    }
    double ms[ENGINES];
    for (int e = 0; e < ENGINES; ++e) ms[e] = totals.seconds[e] > 0 ? 1000 * totals.cpu[e] / totals.seconds[e] : 0;
    print_row("all songs", ms, totals.seconds[ZX] > 0 ? 1000 * totals.mix / totals.seconds[ZX] : 0,
              seconds_text(totals.seconds));
    std::printf(
        "ms/s: CPU milliseconds (process CPU clock) per second of song the engine rendered, best of %d;\n"
        "loading from memory included; zx mix: this engine's render alone, the loader excluded\n",
        runs);
    return 0;
}
