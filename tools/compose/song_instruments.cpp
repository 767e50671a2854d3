// The show song's instruments: drums, bass, pad, lead, chord voice, bell and riser, synthesised
// here. Only +, -, x and / on doubles (no contraction, see CMakeLists) and our own sine series are
// used, never the math library, so every build and machine writes the same bytes.
#include "tools/compose/song_instruments.h"

#include <algorithm>
#include <cmath>

using namespace zx;

namespace {

// Drums and noises are made at this rate: an octave above the 8363 Hz that C-4 plays at, so
// with relative note +12 they sound as made on middle C.
constexpr double drumRate = 16726.0;

// sin(2 pi turns): the angle is folded into [-pi/2, pi/2] and fed to a Taylor series (error < 1e-9).
double sineTurns(double turns) {
    double t = turns - std::floor(turns);
    if (t > 0.5) t -= 1.0;
    if (t > 0.25)
        t = 0.5 - t;
    else if (t < -0.25)
        t = -0.5 - t;
    const double x = t * 6.283185307179586;
    const double x2 = x * x;
    double r = 1.0 - x2 / 156.0;
    r = 1.0 - x2 / 110.0 * r;
    r = 1.0 - x2 / 72.0 * r;
    r = 1.0 - x2 / 42.0 * r;
    r = 1.0 - x2 / 20.0 * r;
    r = 1.0 - x2 / 6.0 * r;
    return x * r;
}

// xorshift32 with a fixed seed per sound: the same noise every time.
struct Noise {
    uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int32_t>(state) / 2147483648.0;
    }
};

struct OnePole {
    double a;
    double y = 0.0;
    double low(double x) { return y += a * (x - y); }
    double high(double x) { return x - low(x); }
};

// Per-frame factor of an exponential decay with the given time constant (first-order, no exp()).
double decayPerFrame(double seconds) { return 1.0 - 1.0 / (seconds * drumRate); }

// Rounds off peaks like tanh, without a library call.
double softClip(double x) {
    if (x >= 3.0) return 1.0;
    if (x <= -3.0) return -1.0;
    return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
}

void fadeTail(std::vector<double>& wave, int frames) {
    const int size = static_cast<int>(wave.size());
    for (int i = 0; i < frames; ++i) wave[size - frames + i] *= static_cast<double>(frames - 1 - i) / frames;
}

// Peak-normalised frames. 8-bit samples are rounded here to whole multiples of 256, since the
// writer keeps only the high byte.
std::vector<int16_t> toFrames(const std::vector<double>& wave, double peak, bool sixteenBit) {
    double maxAbs = 0.0;
    for (double x : wave) maxAbs = std::max(maxAbs, std::fabs(x));
    const double full = sixteenBit ? 32767.0 : 127.0;
    const double scale = maxAbs > 0.0 ? peak * full / maxAbs : 0.0;
    std::vector<int16_t> frames;
    frames.reserve(wave.size());
    for (double x : wave) {
        const double v = std::clamp(std::floor(x * scale + 0.5), -full, full);
        frames.push_back(static_cast<int16_t>(sixteenBit ? v : v * 256.0));
    }
    return frames;
}

std::vector<double> kickWave() {
    std::vector<double> w(4600);
    Noise noise{0x2545F491u};
    double phase = 0.0, sweep = 1.0, amp = 1.0;
    const double sweepDecay = decayPerFrame(0.030), ampDecay = decayPerFrame(0.17);
    for (int i = 0; i < static_cast<int>(w.size()); ++i) {
        double x = sineTurns(phase) * amp;
        if (i < 64) x += 0.3 * noise.next() * (64 - i) / 64.0;  // the beater's click
        w[i] = softClip(1.8 * x);
        phase += (48.0 + 132.0 * sweep) / drumRate;
        sweep *= sweepDecay;
        amp *= ampDecay;
    }
    fadeTail(w, 400);
    return w;
}

std::vector<double> snareWave() {
    std::vector<double> w(3400);
    Noise noise{0x9E3779B9u};
    OnePole highPass{0.35}, lowPass{0.55};
    double body = 0.0, ring = 0.0, toneAmp = 1.0, noiseAmp = 1.0;
    const double toneDecay = decayPerFrame(0.040), noiseDecay = decayPerFrame(0.075);
    for (double& x : w) {
        const double tone = 0.6 * sineTurns(body) + 0.35 * sineTurns(ring);
        const double hiss = lowPass.low(highPass.high(noise.next()));
        x = softClip(2.0 * (tone * toneAmp + 1.6 * hiss * noiseAmp));
        body += 190.0 / drumRate;
        ring += 335.0 / drumRate;
        toneAmp *= toneDecay;
        noiseAmp *= noiseDecay;
    }
    fadeTail(w, 400);
    return w;
}

// An open hat; closed hats are this sample cut short by the pattern.
std::vector<double> hatWave() {
    std::vector<double> w(3700);
    Noise noise{0x6C8E9CF5u};
    OnePole first{0.25}, second{0.25};
    double amp = 1.0;
    const double decay = decayPerFrame(0.055);
    for (double& x : w) {
        x = second.high(first.high(noise.next())) * amp;
        amp *= decay;
    }
    fadeTail(w, 500);
    return w;
}

// Looped noise: the instrument's envelope gives it its shape.
std::vector<double> crashWave() {
    std::vector<double> w(4096);
    Noise noise{0x1B873593u};
    OnePole tone{0.2};
    for (double& x : w) {
        const double n = noise.next();
        x = tone.high(n) + 0.25 * tone.y;
    }
    return w;
}

std::vector<double> riserWave() {
    std::vector<double> w(2048);
    Noise noise{0xCC9E2D51u};
    OnePole soft{0.12};
    for (double& x : w) x = soft.low(noise.next());
    return w;
}

// Harmonic h of a saw, softened above the cutoff harmonic.
double sawPartial(int h, double cutoff) { return 1.0 / h / (1.0 + (h / cutoff) * (h / cutoff)); }

// 8 cycles of attack whose brightness falls, then one looped cycle; a sub sine under a saw.
std::vector<double> bassWave() {
    constexpr int cycle = 256, attackCycles = 8;
    std::vector<double> w(cycle * (attackCycles + 1));
    for (int i = 0; i < static_cast<int>(w.size()); ++i) {
        const double phase = static_cast<double>(i % cycle) / cycle;
        const double t = std::min(1.0, static_cast<double>(i) / (cycle * attackCycles));
        const double cutoff = 4.0 + 16.0 * (1.0 - t) * (1.0 - t);
        double x = 0.7 * sineTurns(phase);
        for (int h = 1; h <= 40; ++h) x += sawPartial(h, cutoff) * sineTurns(h * phase);
        w[i] = -x;
    }
    return w;
}

// Three soft saws 143, 144 and 145 cycles long over the loop: a slow chorus that repeats exactly.
std::vector<double> padWave() {
    constexpr int cycles = 144, frames = 32 * cycles;
    const double offsets[3] = {0.0, 0.37, 0.71};
    std::vector<double> w(frames);
    for (int i = 0; i < frames; ++i) {
        double x = 0.0;
        for (int v = 0; v < 3; ++v) {
            const double phase = static_cast<double>((cycles - 1 + v) * i) / frames + offsets[v];
            for (int h = 1; h <= 10; ++h) x += sawPartial(h, 5.0) * sineTurns(h * phase);
        }
        w[i] = x;
    }
    return w;
}

// A narrow pulse blended with a saw, one 32-frame cycle.
std::vector<double> leadWave() {
    constexpr int cycle = 32;
    std::vector<double> w(cycle);
    for (int i = 0; i < cycle; ++i) {
        const double phase = static_cast<double>(i) / cycle;
        double x = 0.0;
        for (int h = 1; h <= 8; ++h) {
            const double soft = 1.0 / (1.0 + (h / 6.0) * (h / 6.0));
            x += soft * sineTurns(h * 0.15) / h * sineTurns(h * phase + 0.25);  // pulse, duty 0.3
            x += soft * 0.4 / h * sineTurns(h * phase);
        }
        w[i] = x;
    }
    return w;
}

// A soft square, one 64-frame cycle.
std::vector<double> chordWave() {
    constexpr int cycle = 64;
    std::vector<double> w(cycle);
    for (int i = 0; i < cycle; ++i) {
        const double phase = static_cast<double>(i) / cycle;
        double x = 0.0;
        for (int h = 1; h <= 15; h += 2) x += sawPartial(h, 9.0) * sineTurns(h * phase);
        w[i] = x;
    }
    return w;
}

// 16 cycles of a 32-frame fundamental with partials at 2, 2.75, 5.375 and 8.875 times it:
// inharmonic like a struck bar, yet periodic over the loop.
std::vector<double> bellWave() {
    constexpr int frames = 512;
    struct Partial {
        int cycles;
        double level;
    };
    const Partial partials[] = {{16, 1.0}, {32, 0.3}, {44, 0.45}, {86, 0.25}, {142, 0.12}};
    std::vector<double> w(frames);
    for (int i = 0; i < frames; ++i) {
        double x = 0.0;
        for (const Partial& p : partials) x += p.level * sineTurns(static_cast<double>(p.cycles * i) / frames);
        w[i] = x;
    }
    return w;
}

XmEnvelope envelope(std::vector<std::pair<uint16_t, uint16_t>> points) {
    XmEnvelope e;
    e.points = std::move(points);
    e.on = true;
    return e;
}

XmEnvelope withSustain(XmEnvelope e, uint8_t point) {
    e.sustain = point;
    e.sustainOn = true;
    return e;
}

XmEnvelope withLoop(XmEnvelope e, uint8_t start, uint8_t end) {
    e.loopStart = start;
    e.loopEnd = end;
    e.loopOn = true;
    return e;
}

XmSample sample(const char* name, const std::vector<double>& wave, bool sixteenBit, uint8_t volume,
                int8_t relativeNote) {
    XmSample s;
    s.name = name;
    s.frames = toFrames(wave, 0.97, sixteenBit);
    s.sixteenBit = sixteenBit;
    s.volume = volume;
    s.relativeNote = relativeNote;
    return s;
}

XmSample looped(XmSample s, uint32_t loopStart, uint8_t loopType) {
    s.loopStart = loopStart;
    s.loopLength = static_cast<uint32_t>(s.frames.size()) - loopStart;
    s.loopType = loopType;
    return s;
}

XmInstrument instrument(const char* name, XmSample s) {
    XmInstrument i;
    i.name = name;
    i.samples.push_back(std::move(s));
    return i;
}

// Relative notes that make cellNote() hold: a cycle of 64 frames on C-4 plus 12 semitones plays
// 16726 Hz / 64 = middle C; each halving of the cycle takes an octave off.
constexpr int8_t cycle32Tuning = 0, cycle64Tuning = 12, cycle256Tuning = 36, drumTuning = 12;

}  // namespace

uint8_t cellNote(int pitch) { return static_cast<uint8_t>(pitch - 11); }

std::vector<XmInstrument> songInstruments() {
    std::vector<XmInstrument> all;

    all.push_back(instrument("kick", sample("kick", kickWave(), false, 48, drumTuning)));
    all.push_back(instrument("snare", sample("snare", snareWave(), false, 44, drumTuning)));
    XmSample hat = sample("hihat", hatWave(), false, 32, drumTuning);
    hat.panning = 160;  // a little left, across from the chord voice
    all.push_back(instrument("hihat", hat));

    XmInstrument crash =
        instrument("crash", looped(sample("crash", crashWave(), false, 36, drumTuning), 0, fileLoopForward));
    crash.volumeEnvelope = envelope({{0, 64}, {6, 44}, {40, 20}, {100, 6}, {180, 0}});
    all.push_back(crash);

    XmInstrument bass =
        instrument("bass", looped(sample("bass", bassWave(), true, 44, cycle256Tuning), 256 * 8, fileLoopForward));
    bass.volumeEnvelope = withSustain(envelope({{0, 64}, {5, 52}, {24, 44}, {34, 0}}), 2);
    bass.fadeout = 1200;
    all.push_back(bass);

    XmInstrument pad =
        instrument("pad", looped(sample("pad", padWave(), false, 54, cycle32Tuning), 0, fileLoopPingPong));
    pad.volumeEnvelope = withSustain(envelope({{0, 0}, {24, 40}, {64, 52}, {160, 44}, {220, 0}}), 3);
    pad.panningEnvelope = withLoop(envelope({{0, 32}, {60, 16}, {120, 32}, {180, 48}, {240, 32}}), 0, 4);
    pad.vibratoType = 0;
    pad.vibratoSweep = 60;
    pad.vibratoDepth = 3;
    pad.vibratoRate = 5;
    pad.fadeout = 300;
    all.push_back(pad);

    XmInstrument lead =
        instrument("lead", looped(sample("lead", leadWave(), true, 42, cycle32Tuning), 0, fileLoopForward));
    lead.volumeEnvelope = withSustain(envelope({{0, 40}, {2, 64}, {10, 50}, {30, 44}, {40, 0}}), 3);
    lead.vibratoType = 0;
    lead.vibratoSweep = 36;
    lead.vibratoDepth = 5;
    lead.vibratoRate = 18;
    lead.fadeout = 900;
    all.push_back(lead);

    // Its volume envelope loops every 12 ticks (two rows): a held chord pulses in eighths.
    XmInstrument chord =
        instrument("chord", looped(sample("chord", chordWave(), false, 32, cycle64Tuning), 0, fileLoopForward));
    chord.volumeEnvelope = withLoop(envelope({{0, 60}, {3, 30}, {10, 14}, {12, 60}}), 0, 3);
    chord.panningEnvelope = withLoop(envelope({{0, 22}, {48, 42}, {96, 22}}), 0, 2);
    chord.fadeout = 1500;
    all.push_back(chord);

    XmInstrument bell =
        instrument("bell", looped(sample("bell", bellWave(), true, 40, cycle32Tuning), 0, fileLoopForward));
    bell.volumeEnvelope = envelope({{0, 64}, {3, 48}, {16, 28}, {48, 12}, {110, 0}});
    bell.vibratoType = 0;
    bell.vibratoDepth = 1;
    bell.vibratoRate = 12;
    bell.fadeout = 600;
    all.push_back(bell);

    XmInstrument riser =
        instrument("riser", looped(sample("riser", riserWave(), false, 40, drumTuning), 0, fileLoopForward));
    riser.volumeEnvelope = withSustain(envelope({{0, 6}, {200, 60}, {210, 0}}), 1);
    riser.panningEnvelope = envelope({{0, 20}, {200, 44}});
    riser.fadeout = 2000;
    all.push_back(riser);

    return all;
}
