// Where a capture's time goes, part by part, summed over its workers (--profile).
#pragma once

#include <atomic>
#include <cstdint>

enum class Part {
    drawing,     // the show's frame on the main thread: its GL calls and Mesa's vertex path and binning
    rasterWait,  // waiting for Mesa's rasteriser threads to finish the frame
    readBack,    // glReadPixels
    conversion,  // to the encoder's YUV
    pipe,        // handing the frame to the encoder, with any wait for it
    stills,      // stills and contact sheet cells
    mainCpu,     // CPU time of the workers' main threads
    workerCpu,   // CPU time of the workers, every thread
    encoderCpu,  // CPU time of the segments' encoders
    count
};

// Nanoseconds per part, kept in memory the workers share.
struct PartTimes {
    std::atomic<int64_t> ns[static_cast<int>(Part::count)];
    void add(Part part, int64_t nanoseconds) { ns[static_cast<int>(part)] += nanoseconds; }
    double seconds(Part part) const { return static_cast<double>(ns[static_cast<int>(part)]) * 1e-9; }
};

// Monotonic and CPU clocks in nanoseconds.
int64_t wallNanoseconds();
int64_t threadCpuNanoseconds();
int64_t processCpuNanoseconds();

// The table on stderr: seconds and milliseconds per frame of each part, and the capture's own.
struct CaptureTimes {
    double music;     // rendering and writing the WAV
    double musicCpu;  // encoding it to AAC
    double join;      // joining the segments and the music
    double wall;      // the whole capture
};
void printProfile(const PartTimes& parts, const CaptureTimes& capture, int64_t frames, int workers);
