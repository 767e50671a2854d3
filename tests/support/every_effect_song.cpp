// The every-effect song: each effect number and volume-column kind in turn on every channel.
#include "tests/support/every_effect_song.h"

#include <cmath>

// Four channels cycling through every effect number and volume-column kind, with a note every
// third row, on instruments with envelopes, auto-vibrato and every loop kind.
XmSong everyEffectSong(bool linear) {
    XmSong song;
    song.channels = 4;
    song.flags = linear ? 1 : 0;
    song.restartPosition = 1;

    XmSample saw;
    saw.sixteenBit = true;
    // Twenty ramps of 100 frames, each rising from -30000 to 29400, so the cast never overflows.
    for (int i = 0; i < 2000; ++i) saw.frames.push_back(static_cast<int16_t>((i % 100) * 600 - 30000));
    saw.loopType = 2;
    // The loop runs from frame 500 up to 1200, well inside the 2000 frames.
    saw.loopStart = 500;
    saw.loopLength = 700;
    saw.relativeNote = 3;
    saw.finetune = -40;
    XmSample square;
    for (int i = 0; i < 3000; ++i) square.frames.push_back(static_cast<int16_t>((i / 40) % 2 ? 20000 : -20000));
    square.volume = 50;
    square.panning = 30;
    // The copy keeps the square's volume 50 and panning 30; only the frames, loop and finetune are
    // replaced.
    XmSample sine = square;
    sine.frames.clear();
    for (int i = 0; i < 64; ++i)
        sine.frames.push_back(static_cast<int16_t>(std::lround(std::sin(i * 0.0981748) * 25000)));
    // The step 0.0981748 is 2 pi / 64, so the 64 frames hold one full cycle and the loop over all
    // of them joins without a click.
    sine.loopType = 1;
    sine.loopLength = 64;
    sine.finetune = 50;

    XmInstrument lead;
    lead.samples = {saw, square};
    // Entries 48 to 95 select the second sample, the square. The notes written below run from 30
    // to 79, on both sides of that split.
    for (int n = 48; n < 96; ++n) lead.keymap[static_cast<size_t>(n)] = 1;
    lead.volumeEnvelope.points = {{0, 10}, {4, 64}, {10, 40}, {16, 50}, {30, 0}};
    lead.volumeEnvelope.on = lead.volumeEnvelope.sustainOn = lead.volumeEnvelope.loopOn = true;
    // These are point indices, not ticks: sustain sits on {16, 50}, and the loop runs between {4,
    // 64} and {10, 40}.
    lead.volumeEnvelope.sustain = 3;
    lead.volumeEnvelope.loopStart = 1;
    lead.volumeEnvelope.loopEnd = 2;
    lead.panningEnvelope.points = {{0, 0}, {8, 64}, {20, 32}};
    lead.panningEnvelope.on = true;
    lead.vibratoType = 0;
    lead.vibratoSweep = 8;
    lead.vibratoDepth = 10;
    lead.vibratoRate = 20;
    lead.fadeout = 800;
    XmInstrument pad;
    pad.samples = {sine};
    pad.vibratoType = 2;
    pad.vibratoDepth = 4;
    pad.vibratoRate = 7;
    song.instruments = {lead, pad};

    const uint8_t parameters[] = {0x37, 0x12, 0xA5, 0x40, 0x03, 0xF1, 0x86};
    const uint8_t volumes[] = {0, 0x30, 0x62, 0x75, 0x83, 0x94, 0xA6, 0xB4, 0xC8, 0xD2, 0xE3, 0xF2, 0x45, 0};
    // Counts cells across all patterns and is not reset: 3 x 48 x 4 = 576 cells, which is 16
    // rounds of the 36 effect numbers.
    int k = 0;
    for (int p = 0; p < 3; ++p) {
        XmPattern pattern;
        pattern.rows = 48;
        pattern.cells.resize(static_cast<size_t>(pattern.rows * song.channels));
        for (int row = 0; row < pattern.rows; ++row) {
            for (int c = 0; c < song.channels; ++c, ++k) {
                XmCell& cell = pattern.cells[static_cast<size_t>(row * song.channels + c)];
                const int effect = k % 36;
                // Flow effects would cut the song short; they get their own rows below.
                if (effect != 11 && effect != 13 && effect != 15) {
                    cell.effect = static_cast<uint8_t>(effect);
                    // The high digit is the round, so effect 14 goes through all 16 subcommands
                    // once: k = 86 gives round 2 and 86 % 5 = 1, hence 0x21. The other effects
                    // take the seven parameters in turn; 7 and 36 share no factor, so each effect
                    // meets all of them.
                    cell.parameter = effect == 14 ? static_cast<uint8_t>((k / 36 % 16) << 4 | (k % 5))
                                                  : parameters[k % sizeof parameters];
                }
                cell.volume = volumes[k % sizeof volumes];
                if ((row + c) % 3 == 0) {
                    cell.note = static_cast<uint8_t>(30 + (k * 7) % 50);
                    cell.instrument = static_cast<uint8_t>(1 + (k / 3) % 2);
                }
                // Note 97 is the XM key-off. It comes last so that it replaces a note set just
                // above, as where row + c is 21; the instrument number stays.
                if ((row + c) % 11 == 10) cell.note = 97;
            }
        }
        song.patterns.push_back(pattern);
    }
    // Each of these replaces a whole cell, found as row * 4 + channel, so the literal 4 must
    // follow song.channels. Effect 15 sets the speed below 0x20 (here 4) and the tempo from there
    // on (0x90 is 144).
    song.patterns[0].cells[10 * 4 + 1] = {0, 0, 0, 15, 0x04};
    song.patterns[0].cells[20 * 4 + 2] = {0, 0, 0, 15, 0x90};
    // The break parameter is read as decimal digits, so play goes on at row 10 of the next order.
    // The jump below then leads from pattern 2 back to order 1.
    song.patterns[1].cells[40 * 4 + 0] = {0, 0, 0, 13, 0x10};
    song.patterns[2].cells[30 * 4 + 3] = {0, 0, 0, 11, 0x01};
    song.orders = {0, 1, 2, 1};
    return song;
}
