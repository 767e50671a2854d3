// The music engine's records: the module as loaded, the channels the player drives and the
// voices the mixer plays. The engine record that holds channels and voices is in engine.h.
#pragma once

#include "music/xm_codes.h"
#include "zarnex/xm.h"

#include <cstdint>

namespace zx {

inline constexpr int maxChannels = 32;
inline constexpr int voiceCount = 256;
inline constexpr int mixedVoices = 64;
inline constexpr int sampleSlots = 16;       // samples an instrument can hold
inline constexpr int maxInstruments = 128;   // cells name instruments 1 ... 128
inline constexpr int envelopeCapacity = 20;  // points an envelope record holds
inline constexpr int orderTableSize = 256;

// The output rate of the show, the tools and the tests.
inline constexpr int32_t defaultOutputRate = ZX_RATE_DEFAULT;

struct PatternCell {
    uint8_t note;        // 0 none, 1..96 a note, noteKeyOff
    uint8_t instrument;  // 0 none, 1..128
    uint8_t volume;      // volume-column byte
    uint8_t effect;
    uint8_t parameter;
};

struct Pattern {
    int32_t rows;
    const PatternCell* cells;  // rows x channelCount, row-major; null: every cell empty
};

struct EnvelopePoint {
    uint16_t tick;
    uint16_t level;
};

// An instrument's envelope: its points and where it holds and loops.
struct Envelope {
    EnvelopePoint points[envelopeCapacity];
    uint8_t count;
    uint8_t sustain;
    uint8_t loopStart;
    uint8_t loopEnd;
    uint8_t type;  // envelopeOn, envelopeSustain, envelopeLoop
};

// How a sample loops (the file's type byte is decoded into this once, at load).
enum class SampleLoop : uint8_t { none, forward, pingPong };

struct Sample {
    char name[22];  // as in the file; not terminated
    int16_t* data;  // length frames, a guard frame before them (data[-1]) and eight after; null when length is 0
    uint32_t length;
    uint32_t loopStart;
    uint32_t loopLength;
    uint8_t volume;
    int8_t finetune;
    int32_t panning;
    SampleLoop loopType;
    int8_t relativeNote;
};

struct Instrument {
    char name[22];  // as in the file; not terminated
    int32_t sampleCount;
    const Sample* samples[sampleSlots];
    uint8_t keymap[noteCount];
    Envelope volumeEnvelope;
    Envelope panningEnvelope;
    uint8_t vibratoType;
    uint8_t vibratoSweep;
    uint8_t vibratoDepth;
    uint8_t vibratoRate;
    uint16_t fadeout;
};

// Where the song goes after the row being played; chosen while the row's first tick runs.
struct RowFlow {
    int32_t nextRow;         // -1: none chosen
    int32_t nextOrder;       // -1: none chosen
    int32_t pendingLoopRow;  // the row a pattern loop asks for after this one, -1: none
    bool jumped;             // a position jump came in an earlier channel of this row
};

// The song as loaded; nothing changes it while it plays.
struct Module {
    char name[20];         // the header's bytes as they stand
    char trackerName[20];  // the program that wrote the file, as it names itself
    uint16_t version;      // the format version the header states
    Pattern* patterns;
    Instrument* instruments;
    int16_t songLength;
    int16_t restartPosition;
    int16_t channelCount;
    int32_t usedPatterns;
    int32_t patternCount;
    int16_t instrumentCount;
    uint16_t flags;  // linearFrequencies
    uint16_t defaultSpeed;
    int16_t defaultBpm;
    uint8_t orderTable[orderTableSize];
    uint8_t initialGlobalVolume;
    // Missing instruments play this: zeroed with the module, it costs the executable nothing,
    // where a constant record would cost its full size.
    Instrument emptyInstrument;
};

// Unmapped keys and missing instruments play the empty sample.
inline constexpr Sample emptySample{};

inline constexpr int32_t directionForward = 1;
inline constexpr int32_t directionBackward = 2;

struct Voice {
    int32_t index;
    int32_t volume;   // 0..127
    int32_t panning;  // 0..255; 255 = fully left
    uint32_t startOffset;
    const Sample* sample;  // null: silent
    int32_t targetLeft;
    int32_t targetRight;
    int32_t positionInt;
    uint32_t positionFrac;
    uint32_t stepFrac;
    uint32_t stepInt;
    int32_t direction;  // directionForward, otherwise backward
    int32_t lastTargetLeft;
    int32_t lastTargetRight;
    int32_t currentLeft;  // level x 256
    int32_t currentRight;
    float rampStepLeft;
    float rampStepRight;
    int32_t rampFramesLeft;
    // A pass cut short only because the frames asked for ran out mid-tick goes on as one: its
    // ramp's gains and its frames to the loop boundary are carried, not worked out again (which
    // would round them), so frames come out the same however a render is cut into calls.
    bool carried;
    float carriedLeft;
    float carriedRight;
    int64_t carriedBoundary;
};

// updateFlags bits
enum : uint8_t {
    flagFrequency = 1 << 0,
    flagVolume = 1 << 1,
    flagPanning = 1 << 2,
    flagTrigger = 1 << 3,
    flagRestart = 1 << 5,
};

// Where a channel stands in one of its instrument's envelopes; value and slope in 16.16.
struct EnvelopeCursor {
    int32_t tick;
    int32_t point;
    int32_t value;
    int32_t level;
    int32_t slope;
    uint8_t done;
};

struct Channel {
    uint8_t note;
    uint8_t updateFlags;
    Voice* voice;
    int32_t period;
    int32_t volume;
    int32_t panning;
    int32_t volumeOffset;
    int32_t periodOffset;
    EnvelopeCursor volumeEnvelope;
    EnvelopeCursor panningEnvelope;
    int32_t fadeLevel;
    int32_t autoVibratoPosition;
    int32_t autoVibratoSweepCount;
    uint8_t keyOff;
    uint8_t instrument;
    uint8_t playedNote;
    int32_t notePeriod;
    uint8_t lastEffect;
    int32_t sampleOffsetMemory;
    uint8_t portaDownMemory, portaUpMemory;
    uint8_t extraFineDownMemory, extraFineUpMemory;
    uint8_t volumeSlideMemory;
    uint8_t panningSlideMemory;
    uint8_t retrigVolumeChange, retrigInterval;
    int32_t portamentoTarget;
    uint8_t portamentoSpeed;
    int8_t vibratoPosition;
    uint8_t vibratoSpeed, vibratoDepth;
    int8_t tremoloPosition;
    uint8_t tremoloSpeed, tremoloDepth;
    uint8_t tremorCount, tremorOn, tremorOff;
    int32_t loopRow;
    int32_t loopCount;
    uint8_t waveforms;
    uint8_t fineVolumeSlideMemory;
    uint8_t finePortaUpMemory, finePortaDownMemory;
};

}  // namespace zx
