// Placeholder frame-by-frame forms until the vector paths land.
#include "music/mixer_paths.h"

namespace zx {

uint64_t mixVoiceFramesNearest(int, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta,
                               Gains g) {
    for (int k = 0; k < n; ++k, out += 2) {
        const float s = data[static_cast<int32_t>(position >> 32)];
        position += delta;
        out[0] += s * g.at(k)[0];
        out[1] += s * g.at(k)[1];
    }
    return position;
}

uint64_t mixVoiceFramesCubic(int, float* out, int n, const int16_t* data, uint64_t position, uint64_t delta, Gains g) {
    for (int k = 0; k < n; ++k, out += 2) {
        const int32_t i = static_cast<int32_t>(position >> 32);
        const float t =
            static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(position) >> 1)) * (1.0f / 2147483648.0f);
        const float a = data[i - 1], b = data[i], c = data[i + 1], d = data[i + 2];
        const float s =
            b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
        position += delta;
        out[0] += s * g.at(k)[0];
        out[1] += s * g.at(k)[1];
    }
    return position;
}

}  // namespace zx
