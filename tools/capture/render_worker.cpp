// A worker's show: every segment places the running show at its first frame exactly as a run from
// the start would have reached it, so that which worker draws a frame changes nothing in it.
#include "tools/capture/render_worker.h"

#include "app/entry.h"
#include "app/show.h"
#include "platform/headless/headless.h"
#include "platform/headless/offscreen_gl.h"
#include "tools/capture/child_process.h"
#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/frame_convert.h"
#include "tools/common/png_writer.h"

#include <cstdio>
#include <memory>

namespace {
// The platform's record (headless::config()): one per process, so one per worker.
headless::Config platformConfig;
}  // namespace

headless::Config& headless::config() { return platformConfig; }

std::string segmentPath(const CaptureJob& job, size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "/segment-%05zu.mp4", i);
    return job.segmentDir + name;
}

int runWorker(const CaptureJob& job, WorkerCounters& counters) {
    const int64_t cpuStart = processCpuNanoseconds(), mainStart = threadCpuNanoseconds();
    PartTimes& parts = counters.parts;
    headless::Config& config = headless::config();
    config.fps = job.fps;
    config.width = job.width;
    config.height = job.height;
    config.rasterThreads = job.rasterThreads;

    std::unique_ptr<ChildProcess> encoder;
    std::vector<uint8_t> yuv(yuv420Bytes(job.width, job.height));
    std::string failure;
    int64_t mark = wallNanoseconds();
    auto lap = [&mark, &parts](Part part) {
        const int64_t now = wallNanoseconds();
        parts.add(part, now - mark);
        mark = now;
    };
    config.onFrame = [&](int64_t k, const OffscreenGl& gl) {
        lap(Part::drawing);
        gl.finish();
        lap(Part::rasterWait);
        const std::vector<uint8_t>& frame = gl.readBgraBottomUp();
        lap(Part::readBack);
        if (encoder) {
            bgraBottomUpToYuv420(frame.data(), job.width, job.height, yuv.data());
            lap(Part::conversion);
            if (!encoder->write(yuv.data(), yuv.size())) {
                failure = "ffmpeg stopped taking frames";
                throw "";
            }
            lap(Part::pipe);
        }
        const auto [firstStill, lastStill] = job.stills.equal_range(k);
        const auto [firstCell, lastCell] = job.sheetCells.equal_range(k);
        // Only the few kept frames are turned into pictures.
        if (firstStill != lastStill || firstCell != lastCell) {
            const std::vector<uint8_t> rgba = rgbaTopDown(frame, job.width, job.height);
            for (auto it = firstStill; it != lastStill; ++it) {
                if (!writePng(it->second, job.width, job.height, 3, rgbOf(rgba))) {
                    failure = "cannot write '" + it->second + "'";
                    throw "";
                }
            }
            for (auto it = firstCell; it != lastCell; ++it) job.sheet->place(job.sheetPixels, it->second, rgba);
            lap(Part::stills);
        }
        ++counters.frames;
    };

    Show show;
    try {
        beginShow(show, ScreenMode{false, false});
        for (size_t i; (i = static_cast<size_t>(counters.nextSegment++)) < job.segments.size();) {
            const FrameRange& segment = job.segments[i];
            if (!job.ffmpeg.empty())
                encoder = std::make_unique<ChildProcess>(
                    segmentEncoder(job.ffmpeg, job.width, job.height, job.fps, segmentPath(job, i)), true);
            config.frameIndex = segment.first;
            config.lastFrame = segment.end - 1;
            // The segment's first frame reads the clock afresh, as the first frame of a run does, at
            // the show time and spin a run from the start has there.
            show.clockLatched = false;
            placeShow(show, job.timeline[segment.first].showTime, job.timeline[segment.first].spinAngle);
            mark = wallNanoseconds();
            runMessageLoop(show);
            if (config.frameIndex != segment.end) throw "the show ended before the segment did";
            if (encoder) {
                const bool encoded = encoder->finish();
                parts.add(Part::encoderCpu, static_cast<int64_t>(encoder->cpuSeconds() * 1e9));
                encoder.reset();
                if (!encoded) throw "ffmpeg failed to encode a segment";
            }
        }
    } catch (const char* text) {
        if (failure.empty()) failure = text;
    }
    encoder.reset();
    finishShow(show);
    parts.add(Part::mainCpu, threadCpuNanoseconds() - mainStart);
    parts.add(Part::workerCpu, processCpuNanoseconds() - cpuStart);
    if (failure.empty()) failure = config.failure;
    if (failure.empty()) return 0;
    std::fprintf(stderr, "zarnex-capture: %s\n", failure.c_str());
    return 1;
}
