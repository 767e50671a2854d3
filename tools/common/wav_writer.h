// Writes stereo WAV files, 16-bit PCM (the canonical 44-byte header) or 32-bit float (an 18-byte
// format chunk and the fact chunk that non-PCM files carry), piece by piece or at once; the sizes
// are filled in at close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class WavSamples { s16, f32 };

class WavFileWriter {
public:
    WavFileWriter() = default;
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;
    ~WavFileWriter();

    // False when the file cannot be created.
    bool open(const std::string& path, int rate, WavSamples samples = WavSamples::s16);
    // frames stereo frames, left then right, in the form the file was opened for.
    bool write(const int16_t* samples, int64_t frames);
    bool write(const float* samples, int64_t frames);
    // Completes the header; false if anything failed to be written.
    bool close();

private:
    bool writeSamples(const void* samples, size_t bytes);

    std::FILE* file_ = nullptr;
    int rate_ = 0;
    WavSamples samples_ = WavSamples::s16;
    int64_t frames_ = 0;
    bool ok_ = true;
};

// A whole 16-bit file at once; samples interleaved left, right. False when it cannot be written.
bool writeWavFile(const std::string& path, int rate, const std::vector<int16_t>& samples);
