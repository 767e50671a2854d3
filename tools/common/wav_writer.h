// Writes 16-bit stereo PCM WAV files (the canonical 44-byte header, then the samples), piece by
// piece or at once; the sizes are filled in at close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class WavFileWriter {
public:
    WavFileWriter() = default;
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;
    ~WavFileWriter();

    // False when the file cannot be created.
    bool open(const std::string& path, int rate);
    // frames stereo frames, left then right.
    bool write(const int16_t* samples, int64_t frames);
    // Completes the header; false if anything failed to be written.
    bool close();

private:
    std::FILE* file_ = nullptr;
    int rate_ = 0;
    int64_t frames_ = 0;
    bool ok_ = true;
};

// A whole file at once; samples interleaved left, right. False when it cannot be written.
bool writeWavFile(const std::string& path, int rate, const std::vector<int16_t>& samples);
