// 16-bit stereo PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// samples: interleaved left, right. False when the file cannot be written.
bool writeWav(const std::string& path, int rate, const std::vector<int16_t>& samples);
