// The show song's instruments: every sample is synthesised here, from nothing but arithmetic.
#pragma once

#include "tools/common/xm_writer.h"

#include <cstdint>
#include <vector>

// Instrument numbers as the song's cells carry them (1-based, in songInstruments() order).
enum SongInstrument : uint8_t {
    instrumentKick = 1,
    instrumentSnare,
    instrumentHiHat,
    instrumentCrash,
    instrumentBass,
    instrumentPad,
    instrumentLead,
    instrumentChord,
    instrumentBell,
    instrumentRiser,
};

std::vector<XmInstrument> songInstruments();

// The cell note for a pitch in MIDI numbering (60 = middle C). Every tonal sample is tuned so that
// this note sounds at that pitch; the drums play at their recorded rate on middle C.
uint8_t cellNote(int pitch);
