// Periods and frequencies.
#include "music/periods.h"

#include "music/xm_codes.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

// Capped so that an absurd period cannot overflow the conversion; no real pitch comes near.
int32_t linearFrequency(int64_t period, int64_t offset) {
    const double f = 8363.0 * std::pow(2.0, static_cast<double>(4608 - period + offset) / 768.0);
    return static_cast<int32_t>(std::min(f, 2147483647.0));
}

// The integer part of 2^((132 - k) / 12) x 13.375: the Amiga period of note k at finetune 0.
int32_t amigaBase(int note) { return static_cast<int32_t>(std::pow(2.0, (132 - note) / 12.0) * 13.375); }

}  // namespace

int32_t linearPeriod(int note, int finetune) { return 7680 - note * 64 - finetune / 2; }

int32_t amigaPeriod(int note, int finetune) {
    const int32_t base = amigaBase(note);
    if (finetune < 0 && note != 0) return base - ((base - amigaBase(note - 1)) * -finetune) / 128;
    return base + ((amigaBase(note + 1) - base) * finetune) / 128;
}

int32_t notePeriod(const Module& song, int note, int finetune) {
    return (song.flags & linearFrequencies) ? linearPeriod(note, finetune) : amigaPeriod(note, finetune);
}

void tonePortamento(Channel& c) {
    const int32_t step = c.portamentoSpeed * 4;
    if (c.period < c.portamentoTarget)
        c.period = std::min(c.period + step, c.portamentoTarget);
    else if (c.period > c.portamentoTarget)
        c.period = std::max(c.period - step, c.portamentoTarget);
    c.updateFlags |= flagFrequency;
}

int32_t frequencyOf(const Module& song, int32_t period, int32_t offset) {
    const int32_t f = (song.flags & linearFrequencies)
                          ? linearFrequency(period, offset)
                          : static_cast<int32_t>(14317056 / (static_cast<int64_t>(period) + offset));
    return std::max(f, 100);
}

}  // namespace zx
