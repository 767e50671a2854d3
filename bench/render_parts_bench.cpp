// One song's render split into its parts, in CPU milliseconds per second of song: the player's
// ticks, clearing the block, the mixer and the conversion to 16 bits. Beside the mixer stands
// its floor: the same voice-frames (the same voices, positions, steps and loop passes, each voice
// for as long as it is heard) mixed at steady levels, as if nothing ever ramped. What the mixer
// costs above the floor is its ramps and its per-voice and per-pass overhead. Figures, never
// pass/fail; the best of the runs is shown. A clock read around every part is fine-grained
// enough natively, not in a web page (its clock is coarse): there the mixer's cost is also
// measured as the difference of two whole passes, with and without mixing, each one span.
//   render_parts_bench [SONG.xm] [RUNS]   (default: the song linked into the program, 5 runs)
#include "base/platform.h"
#include "music/block_renderer.h"
#include "music/mixer.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "zarnex/xm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace zx;

namespace {

using Clock = std::chrono::steady_clock;

struct Parts {
    double player = 0, clear = 0, mix = 0, floor = 0, convert = 0;  // seconds
    int64_t frames = 0, voiceFrames = 0, rampFrames = 0;
    double total() const { return player + clear + mix + convert; }
};

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The frames a voice is heard for in a mixer run of n frames, and of those the ramping ones.
struct Heard {
    int frames, ramp;
};

Heard heard(const Voice& v, const Mixer& mixer, int n) {
    const bool fresh = v.targetLeft != v.lastTargetLeft || v.targetRight != v.lastTargetRight;
    int ramp =
        fresh ? (v.targetLeft != v.currentLeft / 256 || v.targetRight != v.currentRight / 256 ? mixer.rampFrames : 0)
              : v.rampFramesLeft;
    ramp = std::min(ramp, n);
    const bool silentAfter = v.targetLeft == 0 && v.targetRight == 0;
    return {silentAfter ? ramp : n, ramp};
}

// The voice held at a steady, audible level.
void holdSteady(Voice& v) {
    v.targetLeft = std::max(v.targetLeft, v.currentLeft / 256);
    v.targetRight = std::max(v.targetRight, v.currentRight / 256);
    if (v.targetLeft == 0 && v.targetRight == 0) v.targetLeft = 1;
    v.lastTargetLeft = v.targetLeft;
    v.lastTargetRight = v.targetRight;
    v.currentLeft = v.targetLeft * 256;
    v.currentRight = v.targetRight * 256;
    v.rampFramesLeft = 0;
}

// The floor of one mixer run: voices heard throughout in one run, the others each for as long
// as they are heard.
double mixFloor(const Mixer& real, int n, float* scratch, Parts& parts) {
    static Mixer all, one;
    all = real;
    one = real;
    for (int i = 0; i < mixedVoices; ++i) one.voices[i].sample = nullptr;
    std::vector<int> partial;
    for (int i = 0; i < mixedVoices; ++i) {
        Voice& v = all.voices[i];
        if (!v.sample) continue;
        const Heard h = heard(v, real, n);
        parts.voiceFrames += h.frames;
        parts.rampFrames += h.ramp;
        holdSteady(v);
        if (h.frames < n) {
            if (h.frames > 0) partial.push_back(i | h.frames << 8);
            v.sample = nullptr;
        }
    }
    const Clock::time_point start = Clock::now();
    mixVoices(all, scratch, n);
    for (const int p : partial) {
        one.voices[0] = all.voices[p & 0xFF];
        one.voices[0].sample = real.voices[p & 0xFF].sample;
        mixVoices(one, scratch, p >> 8);
    }
    return since(start);
}

// One pass through the song, as renderBlock renders it, with each part timed.
Parts renderPass(const Module* song) {
    static Engine engine;
    static Mixer before;
    startSong(engine, song);
    Parts parts;
    std::vector<float> scratch(2 * maxBlockFrames);
    std::vector<int16_t> pcm(2 * maxBlockFrames);
    const int32_t frames = engine.blockFrames;
    const int64_t longest = int64_t{30} * 60 * defaultOutputRate;
    while (!(songPassEnded(engine) && songPassFrames(engine) <= parts.frames) && parts.frames < longest) {
        Clock::time_point start = Clock::now();
        std::memset(engine.mixBlock, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
        parts.clear += since(start);
        PlayState& p = engine.player;
        int32_t left = p.samplesLeftInTick;
        for (int32_t done = 0; done < frames;) {
            if (left <= 0) {
                start = Clock::now();
                playTick(engine);
                parts.player += since(start);
                left = p.tickFrames;
            }
            const int32_t n = std::min(left, frames - done);
            // The floor runs after the mixer, from the state before it: the mixer meets the
            // samples as it would in a render, the floor with them in the cache already.
            before = engine.mixer;
            start = Clock::now();
            mixVoices(engine.mixer, engine.mixBlock + 2 * done, n);
            parts.mix += since(start);
            parts.floor += mixFloor(before, n, scratch.data(), parts);
            done += n;
            left -= n;
        }
        p.samplesLeftInTick = left;
        start = Clock::now();
        convertBlock(pcm.data(), engine.mixBlock, frames);
        parts.convert += since(start);
        parts.frames += frames;
    }
    return parts;
}

// A whole pass as one span, with or without the mixer; its seconds of song in frames.
double wholePass(const Module* song, bool mixing, int64_t& frames) {
    static Engine engine;
    startSong(engine, song);
    std::vector<int16_t> pcm(2 * maxBlockFrames);
    const int64_t longest = int64_t{30} * 60 * defaultOutputRate;
    const Clock::time_point start = Clock::now();
    for (frames = 0; !(songPassEnded(engine) && songPassFrames(engine) <= frames) && frames < longest;
         frames += engine.blockFrames) {
        std::memset(engine.mixBlock, 0, static_cast<size_t>(engine.blockFrames) * 2 * sizeof(float));
        PlayState& p = engine.player;
        for (int32_t done = 0; done < engine.blockFrames;) {
            if (p.samplesLeftInTick <= 0) {
                playTick(engine);
                p.samplesLeftInTick = p.tickFrames;
            }
            const int32_t n = std::min(p.samplesLeftInTick, engine.blockFrames - done);
            if (mixing) mixVoices(engine.mixer, engine.mixBlock + 2 * done, n);
            done += n;
            p.samplesLeftInTick -= n;
        }
        convertBlock(pcm.data(), engine.mixBlock, engine.blockFrames);
    }
    return since(start);
}

std::vector<uint8_t> songFile(const char* path) {
    if (!path) {
        const ByteSpan song = songBytes();
        return {song.data, song.data + song.size};
    }
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// One pass through the C interface in calls of chunk frames, at an interpolation (the other
// controls at their defaults): seconds of wall time.
double interfacePass(const std::vector<uint8_t>& bytes, size_t chunk, int interpolation) {
    zx_song* song = nullptr;
    zx_player* player = nullptr;
    if (zx_song_load(bytes.data(), bytes.size(), &song, nullptr) != ZX_OK ||
        zx_player_new(song, defaultOutputRate, &player) != ZX_OK) {
        zx_song_free(song);
        return 0;
    }
    if (interpolation != ZX_INTERPOLATION_LINEAR) zx_player_set_interpolation(player, interpolation);
    std::vector<int16_t> pcm(2 * chunk);
    const auto start = Clock::now();
    size_t rendered = 0;
    do zx_player_render_s16(player, pcm.data(), chunk, &rendered);
    while (rendered > 0);
    const double time = since(start);
    zx_player_free(player);
    zx_song_free(song);
    return time;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<uint8_t> bytes = songFile(argc > 1 ? argv[1] : nullptr);
    const Module* song = loadModuleBytes(bytes.data(), bytes.size());
    if (!song) {
        std::fprintf(stderr, "render_parts_bench: the song did not load\n");
        return 1;
    }
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 5;
    Parts best;
    for (int r = 0; r < runs; ++r) {
        const Parts parts = renderPass(song);
        if (r == 0 || parts.total() < best.total()) best = parts;
    }
    const double seconds = static_cast<double>(best.frames) / defaultOutputRate;
    const auto perSecond = [seconds](double t) { return 1000 * t / seconds; };
    std::printf("%s: %.1f s of song, %.0f voice-frames heard per second of song, %.1f %% of them ramping\n",
                argc > 1 ? argv[1] : "linked song", seconds, static_cast<double>(best.voiceFrames) / seconds,
                100.0 * static_cast<double>(best.rampFrames) / static_cast<double>(best.voiceFrames));
    std::printf("CPU ms per second of song (best of %d):\n", runs);
    std::printf("  player ticks     %8.3f\n", perSecond(best.player));
    std::printf("  clearing         %8.3f\n", perSecond(best.clear));
    std::printf("  mixer            %8.3f   (%.0f M voice-frames/s)\n", perSecond(best.mix),
                static_cast<double>(best.voiceFrames) / best.mix / 1e6);
    std::printf("    floor: steady  %8.3f   (%.0f M voice-frames/s); above it: %.3f\n", perSecond(best.floor),
                static_cast<double>(best.voiceFrames) / best.floor / 1e6, perSecond(best.mix - best.floor));
    std::printf("  conversion       %8.3f\n", perSecond(best.convert));
    std::printf("  total            %8.3f\n", perSecond(best.total()));
    double with = 0, without = 0;
    int64_t frames = 0;
    for (int r = 0; r < runs; ++r) {
        const double a = wholePass(song, true, frames), b = wholePass(song, false, frames);
        with = r == 0 ? a : std::min(with, a);
        without = r == 0 ? b : std::min(without, b);
    }
    std::printf("whole passes: %.3f with the mixer, %.3f without: mixing %.3f CPU ms per second of song\n",
                perSecond(with), perSecond(without), perSecond(with - without));
    // The C interface mixes only what it is asked for (calls of 1024 frames cut the engine's
    // 884-frame blocks), with the controls compiled in and left at their defaults.
    const struct {
        const char* what;
        size_t chunk;
        int interpolation;
    } interfaceRuns[] = {{"calls of 884 frames, linear", 884, ZX_INTERPOLATION_LINEAR},
                         {"calls of 1024 frames, linear", 1024, ZX_INTERPOLATION_LINEAR},
                         {"calls of 64 frames, linear", 64, ZX_INTERPOLATION_LINEAR},
                         {"calls of 1024 frames, nearest", 1024, ZX_INTERPOLATION_NEAREST},
                         {"calls of 1024 frames, cubic", 1024, ZX_INTERPOLATION_CUBIC}};
    std::printf("the C interface, one pass (best of %d):\n", runs);
    for (const auto& run : interfaceRuns) {
        double best = 0;
        for (int r = 0; r < runs; ++r) {
            const double t = interfacePass(bytes, run.chunk, run.interpolation);
            best = r == 0 ? t : std::min(best, t);
        }
        std::printf("  %-32s %8.3f\n", run.what, perSecond(best));
    }
    std::printf("bench done\n");
    return 0;
}
