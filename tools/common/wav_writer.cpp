// RIFF/WAVE writer for 16-bit stereo PCM.
#include "tools/common/wav_writer.h"

#include "tools/common/bytes.h"

#include <bit>
#include <vector>

namespace {

std::vector<uint8_t> header(int rate, int64_t frames) {
    const uint32_t dataBytes = static_cast<uint32_t>(frames * 4);
    std::vector<uint8_t> h;
    for (char c : std::string("RIFF")) h.push_back(static_cast<uint8_t>(c));
    putLe32(h, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) h.push_back(static_cast<uint8_t>(c));
    putLe32(h, 16);
    putLe16(h, 1);  // PCM
    putLe16(h, 2);
    putLe32(h, static_cast<uint32_t>(rate));
    putLe32(h, static_cast<uint32_t>(rate) * 4);
    putLe16(h, 4);
    putLe16(h, 16);
    for (char c : std::string("data")) h.push_back(static_cast<uint8_t>(c));
    putLe32(h, dataBytes);
    return h;
}

}  // namespace

WavFileWriter::~WavFileWriter() {
    if (file_) close();
}

bool WavFileWriter::open(const std::string& path, int rate) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    rate_ = rate;
    frames_ = 0;
    const std::vector<uint8_t> h = header(rate, 0);
    ok_ = std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    return ok_;
}

bool WavFileWriter::write(const int16_t* samples, int64_t frames) {
    const size_t count = static_cast<size_t>(frames) * 2;
    if constexpr (std::endian::native == std::endian::little) {
        ok_ = ok_ && std::fwrite(samples, sizeof *samples, count, file_) == count;
    } else {
        std::vector<uint8_t> bytes;
        bytes.reserve(count * 2);
        for (size_t i = 0; i < count; ++i) putLe16(bytes, static_cast<uint16_t>(samples[i]));
        ok_ = ok_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }
    frames_ += frames;
    return ok_;
}

bool WavFileWriter::close() {
    const std::vector<uint8_t> h = header(rate_, frames_);
    ok_ = ok_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    ok_ = std::fclose(file_) == 0 && ok_;
    file_ = nullptr;
    return ok_;
}

bool writeWavFile(const std::string& path, int rate, const std::vector<int16_t>& samples) {
    WavFileWriter wav;
    if (!wav.open(path, rate)) return false;
    wav.write(samples.data(), static_cast<int64_t>(samples.size() / 2));
    return wav.close();
}
