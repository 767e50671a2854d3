// The example song: four instruments and patterns filled by a fixed recipe per channel.
#include "tests/support/example_song.h"

#include <cmath>
#include <numbers>

using namespace zx;

namespace {

// Builds a complete song from arithmetic alone, so the same arguments give the same song. The
// order of the instrument list in exampleSong fixes the numbers 1 to 4 that cellFor writes into
// cells; reordering it would change what each part plays. cellFor keeps no state: channel, row and
// pattern decide each cell.
XmInstrument sineLead() {
    XmInstrument in;
    in.name = "sine";
    XmSample s;
    s.sixteenBit = true;
    for (int k = 0; k < 256; ++k)
        s.frames.push_back(static_cast<int16_t>(20000 * std::sin(k * 2 * std::numbers::pi / 256)));
    // The 256 frames are exactly one sine cycle, so looping over all of them is seamless.
    s.loopType = fileLoopForward;
    s.loopLength = 256;
    s.relativeNote = -12;
    in.samples.push_back(s);
    in.volumeEnvelope = {{{0, 64}, {10, 48}, {40, 32}, {80, 0}}, 1, 0, 0, true, true, false};
    in.fadeout = 400;
    in.vibratoType = 0;
    in.vibratoDepth = 4;
    in.vibratoRate = 20;
    in.vibratoSweep = 30;
    return in;
}

XmInstrument pingPongSaw() {
    XmInstrument in;
    in.name = "saw";
    XmSample s;
    // The ramp runs from -25600 to 25200 in steps of 400. The loop set below ends at frame 116,
    // short of the 128 frames.
    for (int k = 0; k < 128; ++k) s.frames.push_back(static_cast<int16_t>((k * 2 - 128) * 200));
    s.loopType = fileLoopPingPong;
    s.loopStart = 16;
    s.loopLength = 100;
    s.volume = 48;
    s.panning = 80;
    in.samples.push_back(s);
    // The first and last points share the value 16, so going round the envelope again makes no
    // jump in panning.
    in.panningEnvelope = {{{0, 16}, {20, 48}, {40, 16}}, 0, 0, 2, true, false, true};
    return in;
}

XmInstrument noiseDrum() {
    XmInstrument in;
    in.name = "noise";
    XmSample s;
    s.sixteenBit = true;
    uint32_t seed = 12345;
    for (int k = 0; k < 4000; ++k) {
        // The unsigned product wraps by design, which makes the sequence repeatable. The sample
        // takes the upper 16 bits because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1664525u + 1013904223u;
        // By the last frame the factor is about 0.012, so the one-shot sample ends almost silent.
        const double decay = std::exp(-k / 900.0);
        s.frames.push_back(static_cast<int16_t>(static_cast<int16_t>(seed >> 16) * decay));
    }
    in.samples.push_back(s);
    return in;
}

XmInstrument squareBass() {
    XmInstrument in;
    in.name = "square";
    XmSample low, high;
    for (int k = 0; k < 64; ++k) low.frames.push_back(k < 32 ? 12000 : -12000);
    low.loopType = fileLoopForward;
    low.loopLength = 64;
    // Copied once the frames and loop are in place, so both samples share them; the copy then
    // differs only in tuning, an octave and an eighth of a semitone up.
    high = low;
    high.finetune = 16;
    high.relativeNote = 12;
    in.samples = {low, high};
    for (int k = 48; k < 96; ++k) in.keymap[k] = 1;
    in.volumeEnvelope = {{{0, 64}, {6, 40}, {12, 50}}, 1, 0, 2, true, true, true};
    in.fadeout = 1200;
    return in;
}

// One row's cell for a channel: each channel plays its own part, varied by pattern.
XmCell cellFor(int channel, int row, int pattern) {
    // From channel 6 on the parts repeat: with the default 8 channels, channels 6 and 7 double the
    // bass and the chords.
    const int role = channel % 6;
    const int beat = row % 16;
    const uint8_t scale[] = {0, 3, 5, 7, 10, 12, 15, 17};
    switch (role) {
        case 0:  // bass: a note every 4 rows, key-off between
            // Row 8 of pattern 1 gives scale index 2 + 1 = 3, so the note is 25 + 7 = 32. Cell
            // values are in the order note, instrument, volume column, effect, parameter.
            if (row % 4 == 0) return {static_cast<uint8_t>(25 + scale[(row / 4 + pattern) % 8]), 4, 0, 0, 0};
            if (row % 4 == 2) return {fileNoteKeyOff, 0, 0, 0, 0};
            return {};
        case 1:  // chord tones with arpeggio
            // The volume column 0x30 sets volume 32, and arpeggio 0x37 adds 3 and 7 semitones, a
            // minor chord.
            if (beat == 0) return {static_cast<uint8_t>(49 + scale[pattern % 8]), 2, 0x30, effectArpeggio, 0x37};
            return {0, 0, 0, effectArpeggio, 0x37};
        case 2:  // lead with vibrato, tone portamento and a volume slide
            if (row % 8 == 0)
                return {static_cast<uint8_t>(61 + scale[(row / 8 + pattern) % 8]), 1, 0, effectVibrato, 0x46};
            if (row % 8 == 4)
                return {static_cast<uint8_t>(63 + scale[(row / 8) % 8]), 0, 0, effectTonePortamento, 0x20};
            return {0, 0, 0, effectVolumeSlide, 0x02};
        case 3:  // drum with retrigger and sample offset
            if (beat % 4 == 0) return {49, 3, 0, 0, 0};
            if (beat == 14) return {49, 3, 0x20, effectExtended, static_cast<uint8_t>(extendedRetrigger << 4 | 3)};
            // Offset 4 starts the drum 4 x 256 = 1024 frames in, inside its 4000 frames.
            if (beat == 6) return {49, 3, 0, effectSampleOffset, 0x04};
            return {};
        case 4:  // echo of the lead, panned, with volume column slides
            // The same note formula as the lead's, two rows later: row / 8 is equal for rows 0 and
            // 2, so the two must be changed together.
            if (row % 8 == 2) return {static_cast<uint8_t>(61 + scale[(row / 8 + pattern) % 8]), 1, 0xC4, 0, 0};
            return {0, 0, 0x62, 0, 0};
        default:  // pad: long notes, tremolo, panning slide
            if (row == 0 || row == 32)
                return {static_cast<uint8_t>(37 + scale[(pattern + row / 32) % 8]), 2, 0, effectTremolo, 0x44};
            return {0, 0, 0, effectPanningSlide, 0x01};
    }
}

}  // namespace

XmSong exampleSong(int channels, int patterns) {
    XmSong song;
    song.name = "example";
    song.channels = channels;
    song.flags = linearFrequencies;
    song.restartPosition = 1;
    song.instruments = {sineLead(), pingPongSaw(), noiseDrum(), squareBass()};
    for (int p = 0; p < patterns; ++p) {
        XmPattern pattern;
        pattern.rows = 64;
        for (int row = 0; row < 64; ++row)
            for (int c = 0; c < channels; ++c) pattern.cells.push_back(cellFor(c, row, p));
        song.patterns.push_back(pattern);
        song.orders.push_back(static_cast<uint8_t>(p));
    }
    // Pattern 1 is played once more at the end, so patterns must be at least 2 for this entry to
    // name a pattern that was built.
    song.orders.push_back(1);
    return song;
}
