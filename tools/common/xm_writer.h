// Builds XM module files in memory: the fixture writer of the tests and the song composer.
#pragma once

#include "music/xm_codes.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct XmSample {
    std::string name;
    std::vector<int16_t> frames;
    bool sixteenBit = false;                 // 8-bit stores frames >> 8
    uint32_t loopStart = 0, loopLength = 0;  // in frames
    uint8_t loopType = zx::fileLoopNone;     // fileLoopNone, fileLoopForward or fileLoopPingPong
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
};

struct XmEnvelope {
    std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, level), envelopeFilePoints are stored
    uint8_t sustain = 0, loopStart = 0, loopEnd = 0;
    bool on = false, sustainOn = false, loopOn = false;
    int pointCount = -1;  // the count written to the file; -1: the number of points
};

struct XmInstrument {
    std::string name;
    std::vector<XmSample> samples;
    std::array<uint8_t, 96> keymap{};
    XmEnvelope volumeEnvelope, panningEnvelope;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;
    uint32_t headerSize = 263;  // the header is cut or zero-padded to this size
};

struct XmCell {
    uint8_t note = 0, instrument = 0, volume = 0, effect = 0, parameter = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows x channels, row-major; empty = all empty
    bool storeEmpty = false;    // write a packed size of 0 and no data
    bool unpacked = false;      // write every cell as five plain bytes
};

struct XmSong {
    std::string name = "", tracker = "Zarnex composer";
    int channels = 8;
    int restartPosition = 0;
    uint16_t flags = 0;  // linearFrequencies or 0 (Amiga periods)
    int speed = 6, bpm = 125;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Packed patterns, delta-coded samples, little-endian.
std::vector<uint8_t> writeXm(const XmSong& song);
