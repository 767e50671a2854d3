// RIFF/WAVE writer for stereo 16-bit PCM and 32-bit IEEE float.
#include "tools/common/wav_writer.h"

#include "tools/common/bytes.h"

#include <bit>
#include <vector>

namespace {

// Streams interleaved stereo samples into a RIFF file whose sizes are unknown until the end. open
// writes a header for zero frames as a placeholder, each write appends samples and adds to
// frames_, and close goes back to the start and overwrites the header with the final counts. A
// failure clears ok_, which stays false through later writes and is what close reports.
constexpr int channels = 2;

void putTag(std::vector<uint8_t>& h, const char* tag) {
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(tag[i]));
}

// The header's length depends on the sample form and not on frames, 44 bytes for s16 and 58 for
// f32, so close can rewrite it in place without touching the samples.
std::vector<uint8_t> header(int rate, WavSamples samples, int64_t frames) {
    const bool pcm = samples == WavSamples::s16;
    const uint32_t sampleBytes = pcm ? 2 : 4;
    const uint32_t frameBytes = channels * sampleBytes;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * frameBytes);
    std::vector<uint8_t> h;
    putTag(h, "RIFF");
    putLe32(h, 0);  // the RIFF size, filled in below
    putTag(h, "WAVE");
    putTag(h, "fmt ");
    putLe32(h, pcm ? 16 : 18);
    putLe16(h, pcm ? 1 : 3);  // WAVE_FORMAT_PCM, WAVE_FORMAT_IEEE_FLOAT
    putLe16(h, channels);
    putLe32(h, static_cast<uint32_t>(rate));
    putLe32(h, static_cast<uint32_t>(rate) * frameBytes);
    putLe16(h, frameBytes);
    putLe16(h, sampleBytes * 8);
    if (!pcm) {
        putLe16(h, 0);  // no extension
        putTag(h, "fact");
        putLe32(h, 4);
        putLe32(h, static_cast<uint32_t>(frames));
    }
    putTag(h, "data");
    putLe32(h, dataBytes);
    // The RIFF size leaves out its own tag and size field: 100 frames of s16 give 44 - 8 + 400 =
    // 436.
    const uint32_t riffBytes = static_cast<uint32_t>(h.size()) - 8 + dataBytes;
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<uint8_t>(riffBytes >> (8 * i));
    return h;
}

}  // namespace

WavFileWriter::~WavFileWriter() {
    // Finishes a file the caller left open. The result is lost here, so call close to learn of a
    // failure.
    if (file_) close();
}

bool WavFileWriter::open(const std::string& path, int rate, WavSamples samples) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    rate_ = rate;
    samples_ = samples;
    frames_ = 0;
    const std::vector<uint8_t> h = header(rate, samples, 0);
    ok_ = std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    return ok_;
}

bool WavFileWriter::writeSamples(const void* samples, size_t bytes) {
    return ok_ && std::fwrite(samples, 1, bytes, file_) == bytes;
}

// The caller must pick the overload that matches the form given to open, because the header
// follows samples_ and not this call.
bool WavFileWriter::write(const int16_t* samples, int64_t frames) {
    const size_t count = static_cast<size_t>(frames) * channels;
    if constexpr (std::endian::native == std::endian::little) {
        ok_ = writeSamples(samples, count * sizeof *samples);
    } else {
        std::vector<uint8_t> bytes;
        bytes.reserve(count * 2);
        for (size_t i = 0; i < count; ++i) putLe16(bytes, static_cast<uint16_t>(samples[i]));
        ok_ = writeSamples(bytes.data(), bytes.size());
    }
    frames_ += frames;
    return ok_;
}

bool WavFileWriter::write(const float* samples, int64_t frames) {
    const size_t count = static_cast<size_t>(frames) * channels;
    if constexpr (std::endian::native == std::endian::little) {
        ok_ = writeSamples(samples, count * sizeof *samples);
    } else {
        std::vector<uint8_t> bytes;
        bytes.reserve(count * 4);
        for (size_t i = 0; i < count; ++i) putLe32(bytes, std::bit_cast<uint32_t>(samples[i]));
        ok_ = writeSamples(bytes.data(), bytes.size());
    }
    frames_ += frames;
    return ok_;
}

bool WavFileWriter::close() {
    const std::vector<uint8_t> h = header(rate_, samples_, frames_);
    ok_ = ok_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    // fclose stands first in the test so that the file is released even after an earlier failure.
    ok_ = std::fclose(file_) == 0 && ok_;
    file_ = nullptr;
    return ok_;
}

bool writeWavFile(const std::string& path, int rate, const std::vector<int16_t>& samples) {
    WavFileWriter wav;
    if (!wav.open(path, rate)) return false;
    // The result can be ignored because a failure stays in ok_ and comes back from close. Halving
    // the size turns samples into frames, so an odd last sample is dropped.
    wav.write(samples.data(), static_cast<int64_t>(samples.size() / 2));
    return wav.close();
}
