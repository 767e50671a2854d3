// zarnex-capture: renders the show headless, frame-exact, with worker processes that each run the
// real show start-up and frames on an offscreen context over segments of the range; joins their
// video with the music, and writes stills and a contact sheet.
#include "tools/capture/child_process.h"
#include "tools/capture/contact_sheet.h"
#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/options.h"
#include "tools/capture/profile.h"
#include "tools/capture/progress.h"
#include "tools/capture/render_worker.h"
#include "tools/capture/song_audio.h"
#include "tools/capture/timeline.h"
#include "tools/capture/workers.h"
#include "tools/common/png_writer.h"
#include "tools/common/wav_writer.h"

#include <zarnex/xm.h>

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

namespace fs = std::filesystem;

namespace {
// The music at the show's output rate.
constexpr int audioRate = ZX_RATE_DEFAULT;
// Segments of this many seconds: a key frame as often as the encoder placed them by itself, and
// short enough that the last one leaves the other workers little time idle.
constexpr int segmentSeconds = 4;
// Set by SIGINT and SIGTERM.
volatile std::sig_atomic_t interrupted = 0;

int fail(const std::string& message) {
    std::fprintf(stderr, "zarnex-capture: %s\n", message.c_str());
    return 1;
}

std::string stillName(double t) {
    char name[64];
    std::snprintf(name, sizeof name, "still-%06.2fs.png", t);
    return name;
}

int processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// The workers' segments, removed with everything in them however the capture ends.
struct SegmentFolder {
    fs::path path;
    ~SegmentFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The concat list of the segments, each path quoted.
bool writeSegmentList(const fs::path& listPath, const CaptureJob& job) {
    std::ofstream list(listPath);
    for (size_t i = 0; i < job.segments.size(); ++i) {
        std::string quoted;
        for (char c : segmentPath(job, i)) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        list << "file '" << quoted << "'\n";
    }
    return static_cast<bool>(list.flush());
}

double since(int64_t start) { return static_cast<double>(wallNanoseconds() - start) * 1e-9; }
}  // namespace

int main(int argc, char** argv) {
    // Same allocator tuning as the show: the software renderer is much faster with it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);

    CaptureOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zarnex-capture: %s\nTry 'zarnex-capture --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(captureUsage, stdout);
        return 0;
    }

    const fs::path out = options.outDir;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec || !fs::is_directory(out))
        return fail("cannot create the output folder '" + options.outDir + "'" + (ec ? ": " + ec.message() : ""));

    CaptureJob job;
    job.fps = options.fps;
    job.width = options.width;
    job.height = options.height;
    job.timeline = showTimeline(job.fps);
    const int fps = job.fps;
    const int64_t total = static_cast<int64_t>(job.timeline.size());
    const int64_t first = std::clamp<int64_t>(std::llround(options.start * fps), 0, total - 1);
    const int64_t end = std::clamp<int64_t>(std::llround(options.end * fps), first + 1, total);
    job.segments = splitFrames(first, end, int64_t{segmentSeconds} * fps);

    // Which frames are kept as stills and sheet cells.
    for (double t : options.stills) job.stills.emplace(frameAt(t, fps, first, end), (out / stillName(t)).string());
    std::unique_ptr<ContactSheet> sheet;
    if (options.sheet) {
        // Reduced 4 times at 1024 pixels wide, proportionally more for larger frames: the sheet
        // keeps about its size.
        const int reduce = std::max(1, (job.width + 128) / 256);
        sheet = std::make_unique<ContactSheet>(4, 4, job.width, job.height, reduce);
        const double span = static_cast<double>(end - first) / fps;
        for (int i = 0; i < sheet->cells(); ++i)
            job.sheetCells.emplace(
                frameAt(static_cast<double>(first) / fps + (i + 0.5) * span / sheet->cells(), fps, first, end), i);
    }

    bool video = options.video;
    if (video) {
        job.ffmpeg = findProgram("ffmpeg");
        if (job.ffmpeg.empty()) {
            std::fprintf(stderr,
                         "zarnex-capture: ffmpeg not found on PATH: no video; stills, sheet and the WAV are still "
                         "written\n");
            video = false;
        }
    }
    const fs::path mp4Path = out / "zarnex.mp4";
    const fs::path wavPath = out / "zarnex.wav";
    // An earlier capture's video must not pass for this one's if this one fails.
    fs::remove(mp4Path, ec);
    SegmentFolder segments;
    if (video) {
        segments.path = out / (".zarnex-capture-" + std::to_string(getpid()));
        fs::create_directories(segments.path, ec);
        if (ec) return fail("cannot create '" + segments.path.string() + "': " + ec.message());
        job.segmentDir = segments.path.string();
    }

    try {
        SharedMemory counterMemory(sizeof(WorkerCounters));
        WorkerCounters& counters = *new (counterMemory.data()) WorkerCounters{};
        std::unique_ptr<SharedMemory> sheetMemory;
        if (sheet) {
            sheetMemory = std::make_unique<SharedMemory>(sheet->bytes());
            job.sheet = sheet.get();
            job.sheetPixels = static_cast<uint8_t*>(sheetMemory->data());
            sheet->clear(job.sheetPixels);
        }

        const int jobs =
            static_cast<int>(std::min<size_t>(options.jobs > 0 ? options.jobs : processors(), job.segments.size()));
        // Each worker's rasteriser gets its share of the processors: N workers with N threads each
        // would only take turns.
        job.rasterThreads = std::max(1, processors() / jobs);
        const int64_t start = wallNanoseconds();
        Progress progress(end - first);
        Workers workers(jobs, [&](int) { return runWorker(job, counters); });

        // An interrupt (the workers keep the default action) ends the capture in the loop below,
        // which cleans up after it as after a failure.
        std::signal(SIGINT, [](int) { interrupted = 1; });
        std::signal(SIGTERM, [](int) { interrupted = 1; });

        // The music from show time 0 on, cut to the captured range, while the workers draw.
        CaptureTimes times{};
        const int64_t audioFirst = first * audioRate / fps;
        const int64_t musicStart = wallNanoseconds();
        if (!writeWavFile(wavPath.string(), audioRate,
                          renderSongAudio(audioRate, audioFirst, end * audioRate / fps - audioFirst)))
            return fail("cannot write '" + wavPath.string() + "'");
        times.music = since(musicStart);
        const fs::path musicPath = segments.path / "music.m4a";
        std::unique_ptr<ChildProcess> musicEncoder;
        if (video) musicEncoder = std::make_unique<ChildProcess>(::musicEncoder(job.ffmpeg, wavPath, musicPath), false);

        while (!workers.done()) {
            if (interrupted) return fail(std::string("interrupted") + (video ? "; no video written" : ""));
            if (!workers.poll(250)) return fail(workers.failure() + (video ? "; no video written" : ""));
            progress.update(counters.frames);
        }
        progress.finish();

        if (video) {
            const bool encoded = musicEncoder->finish();
            times.musicCpu = musicEncoder->cpuSeconds();
            if (!encoded) return fail("ffmpeg failed to encode the music");
            const int64_t joinStart = wallNanoseconds();
            const fs::path listPath = segments.path / "segments.txt";
            const fs::path partPath = segments.path / "zarnex.mp4";
            if (!writeSegmentList(listPath, job)) return fail("cannot write '" + listPath.string() + "'");
            ChildProcess join(joiner(job.ffmpeg, listPath, musicPath, partPath), false);
            // Only a whole file takes the video's name.
            if (!join.finish() || (fs::rename(partPath, mp4Path, ec), ec))
                return fail("ffmpeg failed to write '" + mp4Path.string() + "'");
            times.join = since(joinStart);
            std::printf("video: %s\n", mp4Path.c_str());
        }
        std::printf("audio: %s\n", wavPath.c_str());
        for (const auto& [k, path] : job.stills) std::printf("still: %s\n", path.c_str());
        if (sheet) {
            const fs::path sheetPath = out / "contact-sheet.png";
            if (!writePng(sheetPath, sheet->width(), sheet->height(), 3,
                          std::vector<uint8_t>(job.sheetPixels, job.sheetPixels + sheet->bytes())))
                return fail("cannot write '" + sheetPath.string() + "'");
            std::printf("contact sheet: %s\n", sheetPath.c_str());
        }
        const double seconds = progress.seconds();
        std::fprintf(stderr, "%lld frames in %.1f s (%.2f frames per second, %d worker%s)\n",
                     static_cast<long long>(end - first), seconds, seconds > 0 ? (end - first) / seconds : 0.0, jobs,
                     jobs == 1 ? "" : "s");
        if (options.profile) {
            times.wall = since(start);
            printProfile(counters.parts, times, end - first, jobs);
        }
    } catch (const char* text) {
        return fail(text);
    }
    return 0;
}
