// The XM format's codes, each named once: effect numbers and the E sub-effects, the
// volume-column kinds, the loop types as the file stores them,
// the envelope and module flag bits, and the note values. Everything that reads or writes a
// module (loader, player, voice update, mixer, XM writer, composer, tools) uses these names.
#pragma once

#include <cstdint>

namespace zx {

// Effect numbers as stored in a cell (the one-character names: 10 = A ... 35 = Z).
enum XmEffect : uint8_t {
    effectArpeggio = 0,
    effectPortamentoUp = 1,
    effectPortamentoDown = 2,
    effectTonePortamento = 3,
    effectVibrato = 4,
    effectTonePortamentoVolumeSlide = 5,
    effectVibratoVolumeSlide = 6,
    effectTremolo = 7,
    effectSetPanning = 8,
    effectSampleOffset = 9,
    effectVolumeSlide = 10,        // A
    effectPositionJump = 11,       // B
    effectSetVolume = 12,          // C
    effectPatternBreak = 13,       // D
    effectExtended = 14,           // E: the sub-effect is the parameter's high nibble
    effectSpeedOrTempo = 15,       // F
    effectGlobalVolume = 16,       // G
    effectGlobalVolumeSlide = 17,  // H
    effectKeyOff = 20,             // K
    effectEnvelopePosition = 21,   // L
    effectPanningSlide = 25,       // P
    effectMultiRetrig = 27,        // R
    effectTremor = 29,             // T
    effectExtraFine = 33,          // X: sub-effect 1 up, 2 down
    effectCount = 36,
};

// Effect F: a parameter below this sets the speed, from it on the tempo (the lowest tempo).
inline constexpr uint8_t firstTempo = 32;

// Waveforms of vibrato and tremolo (E4y, E7y); from waveformKeepPosition on the position is
// not reset by a new note.
enum XmWaveform : uint8_t {
    waveformSine = 0,
    waveformRamp = 1,
    waveformSquare = 2,
    waveformRandom = 3,  // played as square by vibrato, as sine by tremolo
    waveformKeepPosition = 4,
};

// An instrument's auto-vibrato waveform (its own numbering).
enum XmAutoVibrato : uint8_t {
    autoVibratoSine = 0,
    autoVibratoSquare = 1,
    autoVibratoRampDown = 2,
    autoVibratoRampUp = 3,
};

// Sub-effects of effect 14, the parameter's high nibble.
enum XmExtendedEffect : uint8_t {
    extendedFinePortamentoUp = 0x1,
    extendedFinePortamentoDown = 0x2,
    extendedVibratoWaveform = 0x4,
    extendedSetFinetune = 0x5,
    extendedPatternLoop = 0x6,
    extendedTremoloWaveform = 0x7,
    extendedSetPanning = 0x8,
    extendedRetrigger = 0x9,
    extendedFineVolumeUp = 0xA,
    extendedFineVolumeDown = 0xB,
    extendedNoteCut = 0xC,
    extendedNoteDelay = 0xD,
    extendedPatternDelay = 0xE,
    extendedCount = 16,
};

// Sub-effects of effect 33, the parameter's high nibble.
enum XmExtraFineEffect : uint8_t {
    extraFineUp = 1,
    extraFineDown = 2,
};

// The volume column: the byte's high nibble names the kind, the low nibble is its value;
// 0x10 ... 0x50 set the volume to the byte minus 0x10.
enum XmVolumeColumn : uint8_t {
    volumeColumnSetVolumeFirst = 0x10,
    volumeColumnSetVolumeLast = 0x50,
    volumeColumnSlideDown = 0x6,
    volumeColumnSlideUp = 0x7,
    volumeColumnFineDown = 0x8,
    volumeColumnFineUp = 0x9,
    volumeColumnVibratoSpeed = 0xA,
    volumeColumnVibratoDepth = 0xB,
    volumeColumnSetPanning = 0xC,
    volumeColumnPanningLeft = 0xD,
    volumeColumnPanningRight = 0xE,
    volumeColumnTonePortamento = 0xF,
};

// A sample's loop in the file's type byte (bits 0 ... 1; both bits set play as ping-pong).
inline constexpr uint8_t fileLoopNone = 0;
inline constexpr uint8_t fileLoopForward = 1;
inline constexpr uint8_t fileLoopPingPong = 2;
inline constexpr uint8_t fileLoopBits = 3;
inline constexpr uint8_t fileSixteenBit = 0x10;

// An envelope's type byte.
inline constexpr uint8_t envelopeOn = 1;
inline constexpr uint8_t envelopeSustain = 2;
inline constexpr uint8_t envelopeLoop = 4;
// Points an envelope has in the file.
inline constexpr int envelopeFilePoints = 12;

// The module header's flags.
inline constexpr uint16_t linearFrequencies = 1;

// Notes: 1 ... 96 in a cell (1 = the lowest C); key-off is 97 in the file, 255 in the engine.
inline constexpr uint8_t noteCount = 96;
inline constexpr uint8_t fileNoteKeyOff = 97;
inline constexpr uint8_t noteKeyOff = 255;

}  // namespace zx
