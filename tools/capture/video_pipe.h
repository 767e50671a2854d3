// The MP4 encoder: an ffmpeg process fed raw frames through a pipe as the renderer stores them
// (BGRA, bottom row first; ffmpeg turns them upright), muxing the WAV in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Path of the ffmpeg program found on PATH, empty when there is none.
std::string findProgram(const std::string& name);

class VideoPipe {
public:
    // Starts ffmpeg; throws a message text when it cannot be started.
    VideoPipe(const std::string& ffmpeg, int width, int height, int fps, const std::string& wavPath,
              const std::string& mp4Path);
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // False once ffmpeg has stopped taking frames.
    bool write(const std::vector<uint8_t>& bgraBottomUp);
    // Closes the pipe and waits; true when ffmpeg finished with success.
    bool finish();

private:
    int fd_ = -1;
    int pid_ = -1;
};
