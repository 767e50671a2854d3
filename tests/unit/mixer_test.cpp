// The mixer: volume ramps, loop boundaries, voice end, and the conversion to 16 bits.
#include "music/mixer.h"
#include "music/mixer_paths.h"
#include "tests/support/mixer_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace zx;

namespace {

// A sample over its own frames, with the loader's guard frames: one before the first, eight after
// the end, and the loop's next two frames after a loop end.
struct TestSample {
    std::vector<int16_t> frames;
    Sample sample{};

    TestSample(const std::vector<int16_t>& data, SampleLoop loopType = SampleLoop::none, uint32_t loopStart = 0,
               uint32_t loopLength = 0)
        : frames(1 + data.size() + 8) {
        std::copy(data.begin(), data.end(), frames.begin() + 1);
        int16_t* d = frames.data() + 1;
        const bool loops = loopType != SampleLoop::none;
        sample.length = static_cast<uint32_t>(data.size());
        sample.loopType = loopType;
        sample.loopStart = loops ? loopStart : 0;
        sample.loopLength = loops ? loopLength : sample.length;
        const uint32_t end = sample.loopStart + sample.loopLength, second = sample.loopLength > 1 ? 1 : 0;
        if (loopType == SampleLoop::forward) {
            d[end] = d[sample.loopStart];
            d[end + 1] = d[sample.loopStart + second];
        }
        if (loopType == SampleLoop::pingPong) {
            d[end] = d[end - 1];
            d[end + 1] = d[end - 1 - second];
        }
        sample.data = d;
    }
};

class Mixing : public testing::Test {
protected:
    void SetUp() override {
        setMixerRate(mixer, 44100);
        clearVoices(mixer);
    }

    // A voice playing forward from frame 0 at a steady level (no ramp pending).
    Voice& play(int index, const Sample& sample, double step, int left = 255, int right = 0) {
        Voice& v = mixer.voices[index];
        v.sample = &sample;
        v.direction = 1;
        v.stepInt = static_cast<uint32_t>(step);
        v.stepFrac = static_cast<uint32_t>((step - std::floor(step)) * 4294967296.0);
        v.targetLeft = v.lastTargetLeft = left;
        v.targetRight = v.lastTargetRight = right;
        v.currentLeft = left * 256;
        v.currentRight = right * 256;
        return v;
    }

    // The loop widths this processor has.
    std::vector<int> widths() {
        std::vector<int> found;
        for (int width : {1, 4, 8, 16})
            if (useMixingWidth(mixer, width) == width) found.push_back(width);
        return found;
    }

    std::vector<float> mix(int frames, float fill = 0) {
        std::vector<float> out(2 * static_cast<size_t>(frames), fill);
        mixVoices(mixer, out.data(), frames);
        return out;
    }

    Mixer mixer{};
};

TEST_F(Mixing, RampsLinearlyToANewTarget) {
    EXPECT_EQ(mixer.rampFrames, 128);
    TestSample s(std::vector<int16_t>(1000, 1000));
    Voice& v = play(0, s.sample, 1.0, 0, 0);
    v.targetLeft = 100;
    const std::vector<float> out = mix(200);
    const float step = 100 * (1.0f / 255) / 128;
    EXPECT_EQ(out[0], 0.0f);
    for (int j = 1; j < 128; ++j) {
        EXPECT_NEAR(out[2 * j], 1000.0f * step * j, 0.01f) << j;
        EXPECT_GT(out[2 * j], out[2 * j - 2]) << j;
    }
    for (int j = 128; j < 200; ++j) EXPECT_EQ(out[2 * j], 1000.0f * (100.0f / 255.0f)) << j;
    for (int j = 0; j < 200; ++j) EXPECT_EQ(out[2 * j + 1], 0.0f);
    EXPECT_EQ(v.currentLeft, 100 * 256);
    EXPECT_EQ(v.rampFramesLeft, 0);
}

TEST_F(Mixing, NewTargetDuringARamp) {
    TestSample s(std::vector<int16_t>(1000, 1000));
    Voice& v = play(0, s.sample, 1.0, 0, 0);
    v.targetLeft = 100;
    mix(64);
    EXPECT_EQ(v.rampFramesLeft, 64);
    const int reached = v.currentLeft;
    EXPECT_NEAR(reached, 50 * 256, 2);

    // A different target: a fresh full ramp from the level reached.
    v.targetLeft = 200;
    std::vector<float> out = mix(1);
    EXPECT_EQ(v.rampFramesLeft, 127);
    EXPECT_FLOAT_EQ(out[0], 1000.0f * reached / (256.0f * 255.0f));
    EXPECT_FLOAT_EQ(v.rampStepLeft, (200 - reached / 256) * (1.0f / 255) / 128);

    // A target equal to the level reached so far: the ramp ends at once.
    v.targetLeft = v.currentLeft / 256;
    out = mix(2);
    EXPECT_EQ(v.rampFramesLeft, 0);
    EXPECT_EQ(out[0], 1000.0f * (static_cast<float>(v.targetLeft) / 255.0f));
}

TEST_F(Mixing, ForwardLoopShorterThanAStep) {
    TestSample s({0, 10, 20, 30, 40}, SampleLoop::forward, 3, 1);
    Voice& v = play(0, s.sample, 2.5);
    const std::vector<float> out = mix(6);
    const float expected[] = {0, 25, 30, 30, 30, 30};
    for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(out[2 * j], expected[j]) << j;
    EXPECT_EQ(v.positionInt, 3);
    EXPECT_EQ(v.sample, &s.sample);
}

// A position a hair before the loop end is a distance of 0 in 24 fraction bits; the pass
// still takes its one frame and the voice wraps instead of stalling.
TEST_F(Mixing, ForwardLoopEndWithinRoundingStillAdvances) {
    TestSample s({0, 10, 20, 30, 40}, SampleLoop::forward, 1, 3);
    Voice& v = play(0, s.sample, 1.0);
    v.positionInt = 3;
    v.positionFrac = 0xFFFFFF9C;
    const std::vector<float> out = mix(2);
    EXPECT_NEAR(out[0], 10.0f, 0.01f);  // between frame 3 and the guard copy of frame 1
    EXPECT_EQ(v.positionInt, 2);
}

// Ping-pong loops, also much shorter than a step and starting at frame 0 (where a mirror
// can land before the first frame), stay inside their loop; the sanitizers check the reads.
TEST_F(Mixing, PingPongLoopsStayInside) {
    for (uint32_t start : {0u, 4u}) {
        for (uint32_t length : {1u, 3u}) {
            for (double step : {0.37, 1.0, 2.5, 7.3, 100.0, 40000.0}) {
                std::vector<int16_t> frames(12);
                for (size_t k = 0; k < frames.size(); ++k) frames[k] = static_cast<int16_t>(100 * k);
                TestSample s(frames, SampleLoop::pingPong, start, length);
                Voice& v = play(0, s.sample, step);
                v.positionInt = static_cast<int32_t>(start);
                for (int call = 0; call < 40; ++call) {
                    mix(7);
                    ASSERT_EQ(v.sample, &s.sample);
                    ASSERT_GE(v.positionInt, static_cast<int32_t>(start) - 1) << start << " " << step;
                    ASSERT_LE(v.positionInt, static_cast<int32_t>(start + length)) << start << " " << step;
                }
            }
        }
    }
}

TEST_F(Mixing, PingPongBackwardBelowItsLoopReturnsInside) {
    TestSample s({0, 100, 200, 300, 400, 500, 600, 700}, SampleLoop::pingPong, 4, 3);
    Voice& v = play(0, s.sample, 1.0);
    v.direction = 2;  // position 0, moving backward: as a restart leaves a voice
    mix(50);
    EXPECT_GE(v.positionInt, 3);
    EXPECT_LE(v.positionInt, 7);
}

// Frames to the boundary are counted with 24 fraction bits; cut that way this step
// (1 + 255 / 2^32) from 2 + 300 / 2^32 would take a third frame just before frame 0.
TEST_F(Mixing, BackwardPassNeverReadsBeforeTheLoopStart) {
    TestSample s({0, 100, 200, 300, 400}, SampleLoop::pingPong, 0, 4);
    Voice& v = play(0, s.sample, 1.0);
    v.stepFrac = 255;
    v.direction = 2;
    v.positionInt = 2;
    v.positionFrac = 300;
    const std::vector<float> out = mix(3);
    EXPECT_NEAR(out[0], 200.0f, 0.01f);
    EXPECT_NEAR(out[2], 100.0f, 0.01f);
    EXPECT_EQ(v.direction, 1);
}

TEST_F(Mixing, VoiceStopsAtTheSampleEnd) {
    for (double step : {1.0, 0.75}) {
        TestSample s(std::vector<int16_t>(10, 300));
        Voice& v = play(0, s.sample, step);
        const int played = static_cast<int>(std::ceil(10 / step));
        const std::vector<float> out = mix(20, 7.0f);
        // The last frame may interpolate toward the silent frame after the end.
        for (int j = 0; j < played; ++j) EXPECT_GT(out[2 * j], 7.0f) << step << " " << j;
        EXPECT_FLOAT_EQ(out[0], 307.0f);
        for (int j = played; j < 20; ++j) EXPECT_EQ(out[2 * j], 7.0f) << step << " " << j;
        EXPECT_EQ(v.sample, nullptr);
        EXPECT_EQ(v.positionInt, 0);
    }
}

TEST_F(Mixing, VoiceOnAnEmptySampleStopsWithoutReading) {
    Voice& v = play(3, emptySample, 1.0);
    const std::vector<float> out = mix(4, 1.0f);
    EXPECT_EQ(v.sample, nullptr);
    for (float x : out) EXPECT_EQ(x, 1.0f);
}

TEST_F(Mixing, SumsAreClippedOnlyWhenConverted) {
    TestSample loud(std::vector<int16_t>(100, 32767), SampleLoop::forward, 0, 100);
    TestSample low(std::vector<int16_t>(100, -32768), SampleLoop::forward, 0, 100);
    play(0, loud.sample, 1.0, 255, 0);
    play(1, loud.sample, 1.0, 255, 0);
    play(2, low.sample, 1.0, 0, 255);
    play(3, low.sample, 1.0, 0, 255);
    const std::vector<float> out = mix(4);
    EXPECT_EQ(out[0], 65534.0f);
    EXPECT_EQ(out[1], -65536.0f);
    int16_t pcm[8];
    convertBlock(pcm, out.data(), 4);
    EXPECT_EQ(pcm[0], 32767);
    EXPECT_EQ(pcm[1], -32768);
}

// Every width of loop (those the processor has) adds exactly what the frame-by-frame loop adds,
// for each interpolation (tests/support/mixer_runs.h; the web tree's check runs the same).
TEST_F(Mixing, EveryWidthGivesTheSameSums) {
    for (const mixerRuns::Interpolation& how : mixerRuns::interpolations) {
        const mixerRuns::RunResults single = mixerRuns::mixRuns(how, 1);
        for (int width : widths()) {
            if (width == 1) continue;
            const mixerRuns::RunResults wide = mixerRuns::mixRuns(how, width);
            EXPECT_TRUE(single.first == wide.first) << how.name << " " << width;
            EXPECT_TRUE(single.second == wide.second) << how.name << " " << width;
        }
    }
}

// The same through the whole mixer: odd lengths, loops of every kind, fractions that wrap,
// backward passes, steps from a fraction of a frame to many, panned levels, and ramps that start
// and end anywhere in a run.
TEST_F(Mixing, EveryWidthGivesTheSameMix) {
    std::vector<int16_t> wave;
    for (int k = 0; k < 3000; ++k) wave.push_back(static_cast<int16_t>((k * 7919) % 65536 - 32768));
    TestSample none(wave), forward(wave, SampleLoop::forward, 700, 1900);
    TestSample pingPong(wave, SampleLoop::pingPong, 100, 333), tight(wave, SampleLoop::pingPong, 2990, 5);
    const double steps[] = {0.19, 1.0, 2.718281828, 0.5000001, 7.3, 1.9999999, 33.7};
    const Sample* samples[] = {&none.sample, &forward.sample, &pingPong.sample, &tight.sample};
    auto render = [&](int width) {
        clearVoices(mixer);
        for (int i = 0; i < 21; ++i) play(i, *samples[i % 4], steps[i % 7], 17 * i % 256, 255 - 29 * i % 256);
        EXPECT_EQ(useMixingWidth(mixer, width), width);
        std::vector<float> out(2 * 883, 0.25f);
        for (int block = 0; block < 40; ++block) {
            for (int i = 0; i < 21; i += 2 + block % 3) mixer.voices[i].targetLeft = (block * 37 + i * 11) % 256;
            mixVoices(mixer, out.data() + 2 * (block % 7), 883 - block % 7 - 97 * (block % 5));
        }
        return out;
    };
    const std::vector<float> single = render(1);
    for (int width : {4, 8, 16}) {
        if (useMixingWidth(mixer, width) != width) continue;  // not on this processor
        EXPECT_TRUE(single == render(width)) << width;
    }
}

// A ramp's gains at every width are the frame-by-frame chain of float additions, bit for bit:
// across binades (from and to 0, below it), with steps too small to move the level, with ties
// that round to even, one side steady, from carried levels, and at every length up to the
// longest ramp (192 kHz).
TEST_F(Mixing, RampGainsAreTheChainOfAdditions) {
    struct Ramp {
        float left, right, stepLeft, stepRight;
        int n;
    };
    std::vector<Ramp> ramps = {
        {0.0f, 0.0f, 1.0f / 255 / 128, 200.0f / 255 / 128, 128},  // up from nothing
        {1.0f, 0.5f, -1.0f / 128, -0.5f / 128, 128},              // down to nothing
        {0.01f, 0.3f, -0.02f / 128, -0.7f / 557, 557},            // through 0 and below it
        {1.0f + 0x1p-23f, 1.0f, 0x1p-24f, 0x1p-24f, 40},          // ties to even
        {0.75f, 0.2f, 1e-9f, 0.0f, 300},                          // a step that never moves it
        {0.123456f, 0.987654f, 0.0f, -0.0031f, 557},              // one side steady
        {0.5f, 0.5f, 1.0f / 255 / 557, -1.0f / 255 / 557, 0},     // no frames
    };
    for (int n : {1, 7, 8, 9, 15, 16, 17, 63, 127, 129}) ramps.push_back({0.2f, 0.8f, 0.6f / n, -0.8f / n, n});
    // The mixer's own: levels from whole 1/65280 steps, ramp steps of whole differences.
    for (int k = 0; k < 400; ++k) {
        const int current = (k * 7919) % 65281, difference = (k * 104729) % 511 - 255;
        const int frames = k % 3 == 0 ? 128 : k % 3 == 1 ? 279 : 557;
        const float step = static_cast<float>(difference) * (1.0f / 255.0f) * (1.0f / static_cast<float>(frames));
        ramps.push_back({static_cast<float>(current) / (256.0f * 255.0f),
                         static_cast<float>(65280 - current) / (256.0f * 255.0f), step, -step, frames});
    }
    for (const int width : widths()) {
        for (const Ramp& r : ramps) {
            std::vector<float> chain(2 * (static_cast<size_t>(r.n) + rampSlack)), got(chain.size());
            float left = r.left, right = r.right;
            for (int k = 0; k <= r.n; ++k) {
                chain[2 * k] = left;
                chain[2 * k + 1] = right;
                left += r.stepLeft;
                right += r.stepRight;
            }
            rampGains(width, got.data(), r.n, r.left, r.right, r.stepLeft, r.stepRight);
            const size_t bytes = 2 * (static_cast<size_t>(r.n) + 1) * sizeof(float);
            EXPECT_EQ(std::memcmp(chain.data(), got.data(), bytes), 0)
                << "width " << width << " from " << r.left << ", " << r.right << " by " << r.stepLeft << ", "
                << r.stepRight << " over " << r.n;
        }
    }
}

// n frames of one interpolation at every width, at unit gain on the left and half on the right
// (both exact), from frames given with a zero guard before them.
std::vector<std::vector<float>> mixAtEveryWidth(const std::vector<int>& widths, const mixerRuns::Interpolation& how,
                                                const std::vector<int16_t>& frames, int n, uint64_t position,
                                                uint64_t step) {
    TestSample s(frames);
    float gains[2 * steadyPairs];
    for (int k = 0; k < steadyPairs; ++k) {
        gains[2 * k] = 1.0f;
        gains[2 * k + 1] = 0.5f;
    }
    std::vector<std::vector<float>> outs;
    for (int width : widths) {
        outs.emplace_back(2 * static_cast<size_t>(n), 0.0f);
        EXPECT_EQ(how.mix(width, outs.back().data(), n, s.sample.data, position, step, Gains{gains, 0}),
                  position + static_cast<uint64_t>(n) * step);
    }
    return outs;
}

std::vector<int16_t> spread(int length) {
    std::vector<int16_t> frames(static_cast<size_t>(length));
    for (int k = 0; k < length; ++k) frames[k] = static_cast<int16_t>((k * 7919) % 65536 - 32768);
    return frames;
}

// Nearest: the frame at the position's integer part, whatever the fraction, forward and backward.
TEST_F(Mixing, NearestGivesTheSampleFrames) {
    const std::vector<int16_t> frames = spread(400);
    for (double step : {0.37, 1.0, 2.5, -0.61}) {
        const uint64_t start = uint64_t{step > 0 ? 3u : 390u} << 32 | 0xC0000000u, delta = mixerRuns::stepOf(step);
        for (const std::vector<float>& out :
             mixAtEveryWidth(widths(), mixerRuns::interpolations[1], frames, 37, start, delta)) {
            for (int k = 0; k < 37; ++k) {
                const float frame = frames[(start + static_cast<uint64_t>(k) * delta) >> 32];
                ASSERT_EQ(out[2 * k], frame) << step << " " << k;
                ASSERT_EQ(out[2 * k + 1], 0.5f * frame) << step << " " << k;
            }
        }
    }
}

// Cubic: the sample's own frames at fraction 0 (backward too), a straight line as that line
// (within rounding), and the spline's values between frames, over- and undershoot included.
TEST_F(Mixing, CubicFollowsTheSpline) {
    const mixerRuns::Interpolation& cubic = mixerRuns::interpolations[2];
    const std::vector<int16_t> frames = spread(400);
    for (double step : {1.0, 3.0, -2.0}) {
        const uint64_t start = uint64_t{step > 0 ? 0u : 390u} << 32;
        for (const std::vector<float>& out :
             mixAtEveryWidth(widths(), cubic, frames, 37, start, mixerRuns::stepOf(step)))
            for (int k = 0; k < 37; ++k)
                ASSERT_EQ(out[2 * k],
                          frames[static_cast<size_t>(static_cast<int>(start >> 32) + k * static_cast<int>(step))])
                    << step << " " << k;
    }

    // The guard before the first frame continues the line, as a line's own frame would.
    std::vector<int16_t> line;
    for (int k = 0; k < 300; ++k) line.push_back(static_cast<int16_t>(3 * k - 20000));
    TestSample s(line);
    s.frames[0] = -20003;
    float gains[2 * steadyPairs] = {};
    for (int k = 0; k < steadyPairs; ++k) gains[2 * k] = 1.0f;
    const uint64_t start = 0x9E3779B9u, delta = mixerRuns::stepOf(0.37);
    for (int width : widths()) {
        std::vector<float> out(2 * 700);
        cubic.mix(width, out.data(), 700, s.sample.data, start, delta, Gains{gains, 0});
        for (int k = 0; k < 700; ++k)
            ASSERT_NEAR(out[2 * k], 3 * static_cast<double>(start + k * delta) / 4294967296.0 - 20000, 0.01) << k;
    }

    struct Case {
        std::vector<int16_t> frames;
        uint64_t position;
        float expected;
    };
    // Catmull-Rom's values worked out by hand: 1/2 (2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2
    // + (3 (p1 - p2) + p3 - p0) t^3).
    const Case cases[] = {
        {{0, 0, 100, 0, 0}, uint64_t{1} << 32 | 0x80000000u, 56.25f},
        {{0, 0, 100, 0, 0}, uint64_t{1} << 32 | 0x40000000u, 22.65625f},
        {{0, 0, 100, 0, 0}, uint64_t{2} << 32 | 0x80000000u, 56.25f},
        {{0, 100, 100, 0}, uint64_t{1} << 32 | 0x80000000u, 112.5f},  // beyond the frames around it
        {{100, 200}, 0x80000000u, 168.75f},                           // the zero guard before frame 0
    };
    for (const Case& c : cases)
        for (const std::vector<float>& out : mixAtEveryWidth(widths(), cubic, c.frames, 17, c.position, 0))
            for (int k = 0; k < 17; ++k) ASSERT_EQ(out[2 * k], c.expected) << c.frames.size() << " " << k;
}

TEST(ConvertBlock, RoundsHalfToEvenAndClips) {
    const float in[] = {2.5f, 3.5f, -2.5f, 0.5f, 1.5f, -0.6f, 32767.5f, 40000.0f, -32768.5f, -40000.0f};
    const int16_t expected[] = {2, 4, -2, 0, 2, -1, 32767, 32767, -32768, -32768};
    int16_t out[10];
    convertBlock(out, in, 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], expected[i]) << in[i];

    // Every block length (the vector paths' last, partial steps) and values across the whole
    // range, against the rule itself.
    std::vector<float> wide;
    for (int k = 0; k < 4000; ++k) wide.push_back(static_cast<float>(k * 37 % 90001 - 45000) + (k % 4) * 0.25f);
    for (int frames : {1, 3, 4, 7, 8, 9, 15, 16, 17, 2000}) {
        std::vector<int16_t> pcm(2 * frames + 1, 9);
        convertBlock(pcm.data(), wide.data(), frames);
        for (int i = 0; i < 2 * frames; ++i)
            ASSERT_EQ(pcm[i], std::nearbyint(std::clamp(wide[i], -32768.0f, 32767.0f))) << frames << " " << wide[i];
        EXPECT_EQ(pcm[2 * frames], 9) << frames;
    }

    int16_t untouched[2] = {9, 9};
    convertBlock(untouched, in, 0);
    convertBlock(untouched, nullptr, 1);
    convertBlock(nullptr, in, 1);
    EXPECT_EQ(untouched[0], 9);
}

}  // namespace
