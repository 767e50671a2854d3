// zarnex-capture: runs the real show start-up, frames and shut-down on an offscreen context
// with a frame-exact clock, and writes the video, the music, stills and a contact sheet.
#include "app/entry.h"
#include "app/show.h"
#include "music/records.h"
#include "tools/capture/contact_sheet.h"
#include "platform/headless/headless.h"
#include "tools/capture/options.h"
#include "tools/capture/progress.h"
#include "tools/capture/song_audio.h"
#include "tools/capture/timeline.h"
#include "tools/capture/video_pipe.h"
#include "platform/headless/offscreen_gl.h"
#include "tools/common/png_writer.h"
#include "tools/common/wav_writer.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {
// The music as the show plays it.
constexpr int audioRate = zx::defaultOutputRate;

int fail(const std::string& message) {
    std::fprintf(stderr, "zarnex-capture: %s\n", message.c_str());
    return 1;
}

std::string stillName(double t) {
    char name[64];
    std::snprintf(name, sizeof name, "still-%06.2fs.png", t);
    return name;
}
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

    const int fps = options.fps;
    const int frameWidth = options.width;
    const int frameHeight = options.height;
    const std::vector<FrameState> timeline = showTimeline(fps);
    const int64_t total = static_cast<int64_t>(timeline.size());
    const int64_t first = std::clamp<int64_t>(std::llround(options.start * fps), 0, total - 1);
    const int64_t end = std::clamp<int64_t>(std::llround(options.end * fps), first + 1, total);

    // Which frames are kept as stills and sheet cells.
    std::multimap<int64_t, std::string> stills;
    for (double t : options.stills) stills.emplace(frameAt(t, fps, first, end), stillName(t));
    std::unique_ptr<ContactSheet> sheet;
    std::multimap<int64_t, int> sheetCells;
    if (options.sheet) {
        // Reduced 4 times at 1024 pixels wide, proportionally more for larger frames: the sheet
        // keeps about its size.
        const int reduce = std::max(1, (frameWidth + 128) / 256);
        sheet = std::make_unique<ContactSheet>(4, 4, frameWidth, frameHeight, reduce);
        const double span = static_cast<double>(end - first) / fps;
        for (int i = 0; i < sheet->cells(); ++i)
            sheetCells.emplace(
                frameAt(static_cast<double>(first) / fps + (i + 0.5) * span / sheet->cells(), fps, first, end), i);
    }

    std::string ffmpeg;
    bool video = options.video;
    if (video) {
        ffmpeg = findProgram("ffmpeg");
        if (ffmpeg.empty()) {
            std::fprintf(stderr,
                         "zarnex-capture: ffmpeg not found on PATH: no video; stills, sheet and the WAV are still "
                         "written\n");
            video = false;
        }
    }

    // The music from show time 0 on, cut to the captured range (the engine must play from the start).
    const int64_t audioFirst = first * audioRate / fps;
    const int64_t audioEnd = end * audioRate / fps;
    const fs::path wavPath = out / "zarnex.wav";
    if (!writeWavFile(wavPath.string(), audioRate, renderSongAudio(audioFirst, audioEnd - audioFirst)))
        return fail("cannot write '" + wavPath.string() + "'");

    const fs::path mp4Path = out / "zarnex.mp4";
    std::unique_ptr<VideoPipe> pipe;
    if (video) {
        try {
            pipe = std::make_unique<VideoPipe>(ffmpeg, frameWidth, frameHeight, fps, wavPath, mp4Path);
        } catch (const char* text) {
            return fail(text);
        }
    }

    // Start where a run from show time 0 would be at frame `first`: its show time and spin angle.
    headless::fps = fps;
    headless::width = frameWidth;
    headless::height = frameHeight;
    headless::frameIndex = first;
    headless::lastFrame = end - 1;
    Show show;
    placeShow(show, timeline[first].showTime, timeline[first].spinAngle);

    Progress progress(end - first);
    bool pipeBroken = false;
    std::string writeFailure;
    int64_t frames = 0;
    headless::onFrame = [&](int64_t k, const std::vector<uint8_t>& frame) {
        if (pipe && !pipeBroken && !pipe->write(frame)) pipeBroken = true;
        const auto [firstStill, lastStill] = stills.equal_range(k);
        const auto [firstCell, lastCell] = sheetCells.equal_range(k);
        // Only the few kept frames are turned into pictures.
        if (firstStill != lastStill || firstCell != lastCell) {
            const std::vector<uint8_t> rgba = rgbaTopDown(frame, frameWidth, frameHeight);
            for (auto it = firstStill; it != lastStill; ++it) {
                const fs::path path = out / it->second;
                if (!writePng(path, frameWidth, frameHeight, 3, rgbOf(rgba))) writeFailure = path.string();
            }
            for (auto it = firstCell; it != lastCell; ++it) sheet->place(it->second, rgba);
        }
        progress.update(++frames);
    };
    runShow(show);
    progress.finish();
    if (!headless::failure.empty()) return fail(headless::failure);
    if (!writeFailure.empty()) return fail("cannot write '" + writeFailure + "'");

    const double seconds = progress.seconds();
    if (pipe) {
        if (!pipe->finish() || pipeBroken) return fail("ffmpeg failed to write '" + mp4Path.string() + "'");
        std::printf("video: %s\n", mp4Path.c_str());
    }
    std::printf("audio: %s\n", wavPath.c_str());
    for (const auto& [k, name] : stills) std::printf("still: %s\n", (out / name).c_str());
    if (sheet) {
        const fs::path sheetPath = out / "contact-sheet.png";
        if (!writePng(sheetPath, sheet->width(), sheet->height(), 3, sheet->rgb()))
            return fail("cannot write '" + sheetPath.string() + "'");
        std::printf("contact sheet: %s\n", sheetPath.c_str());
    }
    std::fprintf(stderr, "%lld frames in %.1f s (%.2f frames per second)\n", static_cast<long long>(frames), seconds,
                 seconds > 0 ? frames / seconds : 0.0);
    return 0;
}
