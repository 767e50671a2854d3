// Periods, frequencies, envelopes, modulators and the hand-over of a channel to its voice.
#include "music/channel.h"
#include "music/envelope.h"
#include "music/modulators.h"
#include "music/periods.h"
#include "music/voice_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zx;

namespace {

// A clean channel on voice 3 of a cleared voice table, at full volume, panning and level.
class VoiceControl : public ::testing::Test {
protected:
    void SetUp() override {
        for (int v = 0; v < voiceCount; ++v) voices[v].index = v;
        channel.voice = &voices[3];
        channel.volume = 64;
        channel.volumeEnvelope.level = 64;
        channel.panningEnvelope.level = 32;
        channel.fadeLevel = 65536;
        channel.panning = 128;
        engine.player.globalVolume = 64;
        engine.mixer.outputRate = 44100;
        module.flags = 1;
        engine.song = &module;
    }

    void update(const Sample& sample) { updateVoice(engine, channel, sample); }

    Engine engine;
    Voice* voices = engine.mixer.voices;
    Channel& channel = engine.player.channels[0];
    Module module{};
};

// Frames for the sample the voices play.
std::vector<int16_t> frames(100 + 8, 0);
Sample makeSample(uint32_t length) {
    Sample s{};
    s.data = frames.data();
    s.length = length;
    s.loopLength = length;
    s.loopType = SampleLoop::none;
    s.volume = 48;
    s.panning = 200;
    return s;
}

}  // namespace

TEST(Periods, LinearAndAmigaTables) {
    struct Case {
        int note, finetune;
        int32_t linear, amiga;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {48, 0, 4608, 1712},    {0, 0, 7680, 27392},   {95, 0, 1600, 113},    {60, 0, 3840, 856},
        {48, 64, 4576, 1664},   {48, -64, 4640, 1762}, {48, -1, 4608, 1712},  {48, 127, 4545, 1616},
        {0, -128, 7744, 28930},  // note 0 takes the positive formula: A(0) + (A(1) - A(0)) x -128 / 128
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(linearPeriod(c.note, c.finetune), c.linear) << c.note << " " << c.finetune;
        EXPECT_EQ(amigaPeriod(c.note, c.finetune), c.amiga) << c.note << " " << c.finetune;
    }
}

TEST_F(VoiceControl, FrequencyBecomesVoiceStep) {
    struct Case {
        bool linear;
        int32_t period, offset;
        uint64_t hz;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {true, 4608, 0, 8363},      // 0.18963... frames per output frame
        {true, 3840, 0, 16726},     // one octave up
        {true, 4608, 768, 16726},   // a positive offset raises a linear pitch
        {false, 1712, 0, 8362},     // Amiga table
        {false, 856, 856, 8362},    // and lowers an Amiga one
        {false, 200000, 0, 100},    // below 100 Hz plays at 100 Hz
        {true, 20000, 0, 100},
        {false, 4, 0, 3579264},     // far above the output rate: whole frames per step
    };
    // clang-format on
    Sample s = makeSample(100);
    for (const Case& c : cases) {
        module.flags = c.linear ? 1 : 0;
        channel.period = c.period;
        channel.periodOffset = c.offset;
        channel.updateFlags = flagFrequency;
        update(s);
        const Voice& v = *channel.voice;
        EXPECT_EQ(v.stepInt, c.hz / 44100) << c.period;
        EXPECT_EQ(v.stepFrac, ((c.hz % 44100) << 32) / 44100) << c.period;
    }
}

TEST_F(VoiceControl, ZeroPeriodKeepsStep) {
    Sample s = makeSample(100);
    module.flags = 0;
    channel.voice->stepInt = 7;
    channel.voice->stepFrac = 9;
    channel.period = 100;
    channel.periodOffset = -100;
    channel.updateFlags = flagFrequency;
    update(s);
    EXPECT_EQ(channel.voice->stepInt, 7u);
    EXPECT_EQ(channel.voice->stepFrac, 9u);
}

TEST_F(VoiceControl, VolumeAndPanningBecomeTargets) {
    struct Case {
        int volume, offset, envelope, fade, global, panning, panEnvelope;
        int voiceVolume, voicePanning, left, right;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {64, 0, 64, 65536, 64, 128, 32, 127, 128, 63, 63},
        {64, 0, 64, 65536, 32, 128, 32, 63, 128, 31, 31},
        {64, 0, 64, 65536, 64, 255, 32, 127, 255, 127, 0},  // 255 is fully left
        {64, 0, 64, 65536, 64, 0, 32, 127, 0, 0, 127},
        {40, 10, 64, 32768, 64, 128, 32, 49, 128, 24, 24},  // tremolo offset, half faded
        {64, 0, 32, 65536, 64, 128, 32, 63, 128, 31, 31},
        {64, 0, 64, 65536, 64, 0, 64, 127, 0, 0, 127},      // no swing at the extremes
        {64, 0, 64, 65536, 64, 128, 64, 127, 255, 127, 0},  // 128 + 32 x 4 clamps to 255
        {64, 0, 64, 65536, 64, 128, 0, 127, 0, 0, 127},     // 128 - 32 x 4
        {64, 0, 64, 65536, 64, 64, 48, 127, 96, 47, 79},    // 64 + 16 x 2
        {64, -64, 64, 65536, 64, 128, 32, 0, 128, 0, 0},    // tremor silence
    };
    // clang-format on
    Sample s = makeSample(100);
    for (const Case& c : cases) {
        channel.volume = c.volume;
        channel.volumeOffset = c.offset;
        channel.volumeEnvelope.level = c.envelope;
        channel.fadeLevel = c.fade;
        engine.player.globalVolume = c.global;
        channel.panning = c.panning;
        channel.panningEnvelope.level = c.panEnvelope;
        channel.updateFlags = flagVolume | flagPanning;
        update(s);
        const Voice& v = *channel.voice;
        EXPECT_EQ(v.volume, c.voiceVolume) << c.volume << " " << c.global << " " << c.panning;
        EXPECT_EQ(v.panning, c.voicePanning) << c.panning << " " << c.panEnvelope;
        EXPECT_EQ(v.targetLeft, c.left) << c.panning << " " << c.panEnvelope;
        EXPECT_EQ(v.targetRight, c.right) << c.panning << " " << c.panEnvelope;
    }
}

TEST_F(VoiceControl, VolumeAloneUsesVoicePanning) {
    Sample s = makeSample(100);
    channel.voice->panning = 255;
    channel.panning = 0;  // not sent: no panning flag
    channel.updateFlags = flagVolume;
    update(s);
    EXPECT_EQ(channel.voice->targetLeft, 127);
    EXPECT_EQ(channel.voice->targetRight, 0);
}

// A new note while the voice plays moves the channel to the other voice of its pair; the old
// one keeps playing silently and fades over its ramp. The pair alternates: 3, 35, 3.
TEST_F(VoiceControl, TriggerPairsVoices) {
    Sample first = makeSample(100);
    Sample second = makeSample(50);
    channel.updateFlags = flagTrigger | flagVolume;
    update(first);
    ASSERT_EQ(channel.voice, &voices[3]);
    EXPECT_EQ(voices[3].sample, &first);
    EXPECT_EQ(voices[3].volume, 127);

    voices[3].positionInt = 40;
    voices[3].currentLeft = 60 * 256;
    voices[3].startOffset = 20;  // stored by a sample offset before the note
    channel.updateFlags = flagTrigger;
    update(second);
    ASSERT_EQ(channel.voice, &voices[35]);
    EXPECT_EQ(voices[35].index, 35);
    EXPECT_EQ(voices[35].sample, &second);
    EXPECT_EQ(voices[35].positionInt, 20);  // the copy carried the start offset
    EXPECT_EQ(voices[35].startOffset, 0u);
    EXPECT_EQ(voices[35].currentLeft, 0);  // fades in
    EXPECT_EQ(voices[35].volume, 127);     // copied, though no volume flag this time
    EXPECT_EQ(voices[3].index, 3);
    EXPECT_EQ(voices[3].sample, &first);  // still running ...
    EXPECT_EQ(voices[3].positionInt, 40);
    EXPECT_EQ(voices[3].currentLeft, 60 * 256);  // ... from its level towards 0
    EXPECT_EQ(voices[3].volume, 0);
    EXPECT_EQ(voices[3].targetLeft, 0);
    EXPECT_EQ(voices[3].targetRight, 0);

    channel.updateFlags = flagTrigger;
    update(first);
    EXPECT_EQ(channel.voice, &voices[3]);
    EXPECT_EQ(voices[3].sample, &first);
    EXPECT_EQ(voices[3].positionInt, 0);
}

TEST_F(VoiceControl, TriggerOnSilentVoiceStaysAndDropsOffsetsBeyondLoop) {
    Sample s = makeSample(100);
    s.loopStart = 10;
    s.loopLength = 50;  // loop end 60
    channel.voice->startOffset = 60;
    channel.voice->direction = 2;
    channel.updateFlags = flagTrigger;
    update(s);
    EXPECT_EQ(channel.voice, &voices[3]);
    EXPECT_EQ(voices[3].positionInt, 0);
    EXPECT_EQ(voices[3].direction, 1);

    channel.voice->sample = nullptr;
    channel.voice->startOffset = 59;
    channel.updateFlags = flagTrigger;
    update(s);
    EXPECT_EQ(voices[3].positionInt, 59);
}

// Also a ping-pong voice on its way back starts over from the first frame, moving forward.
TEST_F(VoiceControl, RestartGoesBackToFrameZeroForward) {
    Sample s = makeSample(100);
    s.loopType = SampleLoop::pingPong;
    for (int32_t direction : {directionForward, directionBackward}) {
        voices[3].sample = &s;
        voices[3].positionInt = 70;
        voices[3].positionFrac = 5;
        voices[3].direction = direction;
        voices[3].startOffset = 30;
        channel.updateFlags = flagRestart;
        update(s);
        EXPECT_EQ(channel.voice, &voices[3]);
        EXPECT_EQ(voices[3].positionInt, 0);
        EXPECT_EQ(voices[3].positionFrac, 0u);
        EXPECT_EQ(voices[3].direction, directionForward);
        EXPECT_EQ(voices[3].startOffset, 0u);
    }
}

TEST_F(VoiceControl, ResetNoteStartsInstrumentStateOver) {
    Sample s = makeSample(100);
    channel.keyOff = 1;
    channel.fadeLevel = 3;
    channel.volumeEnvelope.done = 1;
    channel.volumeEnvelope.point = 4;
    channel.volumeEnvelope.value = 12345;
    channel.panningEnvelope.level = 7;
    channel.vibratoPosition = 9;
    channel.tremoloPosition = 9;
    channel.tremorCount = 2;
    channel.waveforms = 0x40;  // tremolo waveform 4 keeps its position
    resetNote(channel, s);
    EXPECT_EQ(channel.volume, 48);
    EXPECT_EQ(channel.panning, 200);
    EXPECT_EQ(channel.keyOff, 0);
    EXPECT_EQ(channel.fadeLevel, 65536);
    EXPECT_EQ(channel.volumeEnvelope.level, 64);
    EXPECT_EQ(channel.volumeEnvelope.done, 0);
    EXPECT_EQ(channel.volumeEnvelope.point, 0);
    EXPECT_EQ(channel.volumeEnvelope.value, 12345);  // the first step sets it
    EXPECT_EQ(channel.panningEnvelope.level, 32);
    EXPECT_EQ(channel.vibratoPosition, 0);
    EXPECT_EQ(channel.tremoloPosition, 9);
    EXPECT_EQ(channel.tremorCount, 0);
    EXPECT_EQ(channel.updateFlags, flagVolume | flagPanning);
}

namespace {

Envelope envelopeOf(std::initializer_list<EnvelopePoint> points) {
    Envelope e{};
    int i = 0;
    for (const EnvelopePoint& p : points) e.points[i++] = p;
    e.count = static_cast<uint8_t>(i);
    e.type = 1;
    return e;
}

// Steps the volume envelope as the player does (only while not done) and collects the levels.
std::vector<int> levels(Channel& c, const Envelope& e, int steps) {
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
        if (!c.volumeEnvelope.done) stepEnvelope(c.volumeEnvelope, e, c.keyOff);
        out.push_back(c.volumeEnvelope.level);
    }
    return out;
}

}  // namespace

TEST_F(VoiceControl, EnvelopeFallsToLastPointAndIsDone) {
    const Envelope in = envelopeOf({{0, 64}, {10, 0}});
    Sample s = makeSample(100);
    resetNote(channel, s);
    const std::vector<int> got = levels(channel, in, 10);
    EXPECT_EQ(got, (std::vector<int>{64, 57, 51, 44, 38, 32, 25, 19, 12, 6}));
    EXPECT_FALSE(channel.volumeEnvelope.done);
    stepEnvelope(channel.volumeEnvelope, in, channel.keyOff);
    EXPECT_EQ(channel.volumeEnvelope.level, 0);
    EXPECT_TRUE(channel.volumeEnvelope.done);
    EXPECT_EQ(channel.volumeEnvelope.tick, 10);
}

TEST_F(VoiceControl, EnvelopeHoldsAtSustainUntilKeyOff) {
    Envelope in = envelopeOf({{0, 64}, {4, 32}, {8, 0}});
    in.type |= 2;
    in.sustain = 1;
    Sample s = makeSample(100);
    resetNote(channel, s);
    EXPECT_EQ(levels(channel, in, 8), (std::vector<int>{64, 56, 48, 40, 32, 32, 32, 32}));
    EXPECT_EQ(channel.volumeEnvelope.tick, 4);
    channel.keyOff = 1;
    EXPECT_EQ(levels(channel, in, 6), (std::vector<int>{32, 24, 16, 8, 0, 0}));
    EXPECT_TRUE(channel.volumeEnvelope.done);
}

// The loop test comes first: a sustain point on the loop end is passed by the loop.
TEST_F(VoiceControl, EnvelopeLoopsAndPassesSustainOnLoopEnd) {
    Envelope in = envelopeOf({{0, 0}, {2, 64}, {4, 0}, {6, 64}});
    in.type |= 4 | 2;
    in.loopStart = 0;
    in.loopEnd = 2;
    in.sustain = 2;
    Sample s = makeSample(100);
    resetNote(channel, s);
    EXPECT_EQ(levels(channel, in, 10), (std::vector<int>{0, 32, 64, 32, 0, 32, 64, 32, 0, 32}));
    EXPECT_FALSE(channel.volumeEnvelope.done);
}

TEST_F(VoiceControl, PanningEnvelopeStartsAtCentre) {
    Envelope e{};
    e.points[0] = {0, 0};
    e.points[1] = {2, 64};
    e.count = 2;
    e.type = 1;
    Sample s = makeSample(100);
    resetNote(channel, s);
    EXPECT_EQ(channel.panningEnvelope.level, 32);
    stepEnvelope(channel.panningEnvelope, e, false);
    stepEnvelope(channel.panningEnvelope, e, false);
    EXPECT_EQ(channel.panningEnvelope.level, 32);
    EXPECT_EQ(channel.volumeEnvelope.level, 64);
    stepEnvelope(channel.panningEnvelope, e, false);
    EXPECT_EQ(channel.panningEnvelope.level, 64);
    EXPECT_TRUE(channel.panningEnvelope.done);
}

// Counts and indices beyond the 20 stored points must not make the envelope read past them
// (the bounds sanitizer would catch it).
TEST_F(VoiceControl, EnvelopeWithIndicesBeyondPointsStaysInside) {
    Envelope in = envelopeOf({{0, 64}, {1, 0}});
    for (int i = 0; i < 20; ++i) in.points[i] = {static_cast<uint16_t>(i), 40};
    in.count = 255;
    in.type = 7;
    in.loopStart = 200;
    in.loopEnd = 5;
    in.sustain = 250;
    Sample s = makeSample(100);
    resetNote(channel, s);
    levels(channel, in, 40);
    EXPECT_TRUE(channel.volumeEnvelope.done);
    EXPECT_EQ(channel.volumeEnvelope.level, 40);
}

TEST_F(VoiceControl, VibratoOffsets) {
    struct Case {
        uint8_t waveform;
        int8_t position;
        uint8_t depth;
        int32_t offset;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0, 16, 15, -116}, {0, -16, 15, 116}, {0, 0, 15, 0},  {0, 4, 15, -44},
        {1, 8, 15, -28},   {1, -8, 15, 28},   {2, 5, 8, -60}, {3, -5, 8, 60},
        {6, 5, 8, -60},  // only the low two bits choose the waveform
    };
    // clang-format on
    for (const Case& c : cases) {
        channel.waveforms = c.waveform;
        channel.vibratoPosition = c.position;
        channel.vibratoDepth = c.depth;
        channel.periodOffset = 99;
        vibrato(channel);
        EXPECT_EQ(channel.periodOffset, c.offset) << int(c.waveform) << " " << int(c.position);
        EXPECT_EQ(channel.vibratoPosition, c.position);  // advanced by the caller
    }
}

// The sine waveforms at every position are the sines they stand for, truncated: pi to six
// decimals, the vibrato's in double, the auto-vibrato's angle in float.
TEST_F(VoiceControl, SineWaveformsAtEveryPosition) {
    for (int p = -32; p < 32; ++p) {
        channel.waveforms = waveformSine;
        channel.vibratoPosition = static_cast<int8_t>(p);
        channel.vibratoDepth = 128;  // ((amplitude x 128) >> 7) x 4: the amplitude x 4
        vibrato(channel);
        const int amplitude = static_cast<int>(std::fabs(std::sin(p * 2 * 3.141592 / 64.0)) * 256.0);
        EXPECT_EQ(channel.periodOffset, p >= 0 ? -4 * amplitude : 4 * amplitude) << p;
    }
    Instrument in{};
    in.vibratoType = autoVibratoSine;
    in.vibratoDepth = 64;  // (v x 64) >> 6: v
    for (int p = 0; p < 256; ++p) {
        channel.autoVibratoPosition = p;
        channel.periodOffset = 0;
        autoVibrato(channel, in);
        const float angle = static_cast<float>(p * 2) * 3.141592f / 256.0f;
        EXPECT_EQ(channel.periodOffset, static_cast<int>(std::sin(static_cast<double>(angle)) * 64.0)) << p;
    }
}

TEST_F(VoiceControl, TremoloOffsetsAreLimitedAndPositionWraps) {
    struct Case {
        uint8_t waveform;
        int8_t position;
        uint8_t depth, speed;
        int volume;
        int offset;
        int8_t next;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0x00, 0, 15, 4, 0, 0, 4},      {0x00, 16, 15, 4, 0, 59, 20},   // sine peak 255, not 256
        {0x00, 16, 15, 4, 10, 54, 20},  {0x00, -16, 15, 4, 30, -30, -12},  // limited to 0 ... 64
        {0x00, -16, 15, 4, 64, -59, -12}, {0x00, 30, 0, 4, 20, 0, -30},  // 34 wraps to -30
        {0x10, 8, 8, 1, 0, 8, 9},       {0x10, -8, 8, 1, 64, -7, -7},  // ramp
        {0x20, 3, 4, 1, 0, 15, 4},      {0x30, 16, 15, 1, 0, 59, 17},  // square; 3 is sine here
    };
    // clang-format on
    for (const Case& c : cases) {
        channel.waveforms = c.waveform;
        channel.tremoloPosition = c.position;
        channel.tremoloDepth = c.depth;
        channel.tremoloSpeed = c.speed;
        channel.volume = c.volume;
        tremolo(channel);
        EXPECT_EQ(channel.volumeOffset, c.offset) << int(c.waveform) << " " << int(c.position);
        EXPECT_EQ(channel.tremoloPosition, c.next) << int(c.waveform) << " " << int(c.position);
    }
}

TEST_F(VoiceControl, AutoVibratoWaveformsSweepAndWrap) {
    struct Case {
        uint8_t type;
        int position;
        uint8_t depth, sweep;
        int sweepCount;
        int offset;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0, 64, 64, 0, 0, 63},  {0, 192, 64, 0, 0, -63}, {0, 32, 64, 0, 0, 45}, {0, 64, 32, 0, 0, 31},
        {1, 0, 64, 0, 0, 64},   {1, 128, 64, 0, 0, -64}, {2, 0, 64, 0, 0, 0},   {2, 64, 64, 0, 0, -32},
        {3, 64, 64, 0, 0, 32},  {3, 192, 64, 0, 0, -32},
        {0, 64, 64, 4, 0, 0},   {0, 64, 64, 4, 2, 31},   // depth grows over the sweep
        {4, 64, 64, 0, 0, 0},   {255, 64, 64, 0, 0, 0},  // undefined types: none
    };
    // clang-format on
    for (const Case& c : cases) {
        Instrument in{};
        in.vibratoType = c.type;
        in.vibratoDepth = c.depth;
        in.vibratoSweep = c.sweep;
        in.vibratoRate = 200;
        channel.autoVibratoPosition = c.position;
        channel.autoVibratoSweepCount = c.sweepCount;
        channel.periodOffset = 10;
        channel.updateFlags = 0;
        autoVibrato(channel, in);
        EXPECT_EQ(channel.periodOffset, 10 + c.offset) << int(c.type) << " " << c.position;
        EXPECT_EQ(channel.autoVibratoPosition, (c.position + 200) % 256);
        EXPECT_EQ(channel.autoVibratoSweepCount, std::min(c.sweepCount + 1, int(c.sweep)));
        EXPECT_EQ(channel.updateFlags, flagFrequency);
    }
}

TEST_F(VoiceControl, TremorOnThreeOffTwo) {
    channel.tremorOn = 3;
    channel.tremorOff = 2;
    channel.volume = 50;
    std::vector<int> offsets;
    for (int i = 0; i < 10; ++i) {
        channel.volumeOffset = 0;
        tremor(channel);
        offsets.push_back(channel.volumeOffset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 0, 0, -50, -50, 0, 0, 0, -50, -50}));
}

TEST_F(VoiceControl, TonePortamentoStopsAtTarget) {
    channel.portamentoSpeed = 5;
    struct Case {
        int32_t from, target;
        std::vector<int32_t> path;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {100, 150, {120, 140, 150, 150}},
        {150, 100, {130, 110, 100, 100}},
    };
    // clang-format on
    for (const Case& c : cases) {
        channel.period = c.from;
        channel.portamentoTarget = c.target;
        std::vector<int32_t> path;
        for (size_t i = 0; i < c.path.size(); ++i) {
            tonePortamento(channel);
            path.push_back(channel.period);
        }
        EXPECT_EQ(path, c.path);
    }
}
