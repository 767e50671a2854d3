// The clocks and the table of --profile.
#include "tools/capture/profile.h"

#include <time.h>

#include <cstdio>

namespace {
// Reads POSIX clocks as nanosecond counts and prints the profile table to stderr. The readings
// mean something only as differences between two calls on the same clock. The table takes the
// totals gathered in PartTimes and CaptureTimes and shows each as seconds and as milliseconds per
// frame.
int64_t read(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace

int64_t wallNanoseconds() { return read(CLOCK_MONOTONIC); }
// Counts only the calling thread, so both readings of a difference must come from the same thread.
int64_t threadCpuNanoseconds() { return read(CLOCK_THREAD_CPUTIME_ID); }
int64_t processCpuNanoseconds() { return read(CLOCK_PROCESS_CPUTIME_ID); }

void printProfile(const PartTimes& parts, const CaptureTimes& capture, int64_t frames, int workers) {
    // 1000 / frames turns seconds into milliseconds per frame: with 500 frames the factor is 2, so
    // 3 s prints as 6 ms. Zero frames gives 0 instead of a division by zero.
    const double perFrame = frames > 0 ? 1000.0 / static_cast<double>(frames) : 0;
    auto line = [&](const char* name, double seconds) {
        std::fprintf(stderr, "  %-44s %8.2f s %8.2f ms/frame\n", name, seconds, seconds * perFrame);
    };
    std::fprintf(stderr, "profile: %lld frames, %d workers, %.2f s (%.2f frames per second)\n",
                 static_cast<long long>(frames), workers, capture.wall,
                 capture.wall > 0 ? static_cast<double>(frames) / capture.wall : 0);
    std::fprintf(stderr, " workers' main threads (wall, summed):\n");
    line("drawing (show, Mesa's vertex path)", parts.seconds(Part::drawing));
    line("waiting for the rasteriser", parts.seconds(Part::rasterWait));
    line("read-back", parts.seconds(Part::readBack));
    line("conversion to YUV", parts.seconds(Part::conversion));
    line("pipe to the encoder (and waiting for it)", parts.seconds(Part::pipe));
    line("stills and sheet", parts.seconds(Part::stills));
    std::fprintf(stderr, " CPU time:\n");
    const double main = parts.seconds(Part::mainCpu), all = parts.seconds(Part::workerCpu);
    line("workers' main threads", main);
    // The process clock covers every thread of a worker, so taking away its main thread leaves the
    // others.
    line("Mesa's rasteriser threads", all - main);
    line("encoders (x264 and ffmpeg)", parts.seconds(Part::encoderCpu));
    line("music: render and WAV (wall)", capture.music);
    line("music: AAC encoder", capture.musicCpu);
    line("join (wall)", capture.join);
    // The join stays out of this sum.
    line("all of it", main + (all - main) + parts.seconds(Part::encoderCpu) + capture.music + capture.musicCpu);
}
