// One worker of a capture: the show started on its own offscreen context, then the segments it
// takes from the shared queue, each drawn from its first frame and fed to its own encoder.
#pragma once

#include "tools/capture/contact_sheet.h"
#include "tools/capture/profile.h"
#include "tools/capture/timeline.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What every worker renders from: set up by the capture before the workers exist, read only.
struct CaptureJob {
    int fps = 60;
    int width = 1024;
    int height = 768;
    int rasterThreads = 0;  // each worker's share of the processors
    std::vector<FrameState> timeline;
    std::vector<FrameRange> segments;
    std::string ffmpeg;                          // empty: no video
    std::string segmentDir;                      // where the segments' video goes
    std::multimap<int64_t, std::string> stills;  // frame -> PNG path
    std::multimap<int64_t, int> sheetCells;      // frame -> cell
    const ContactSheet* sheet = nullptr;
    uint8_t* sheetPixels = nullptr;  // shared with the capture
};

// What the workers and the capture share: the next segment to take, the frames done and where
// their time went.
struct WorkerCounters {
    std::atomic<int64_t> nextSegment;
    std::atomic<int64_t> frames;
    PartTimes parts;
};

// Segment i's video file.
std::string segmentPath(const CaptureJob& job, size_t i);

// Renders segments until none is left; 0, or 1 after writing why to stderr.
int runWorker(const CaptureJob& job, WorkerCounters& counters);
