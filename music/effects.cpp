// The effects: one action for a row's first tick and one for its later ticks per effect
// number, with the effects' memories, in tables that read like the effect list.
#include "music/effects.h"

#include "music/action_table.h"
#include "music/channel.h"
#include "music/envelope.h"
#include "music/modulators.h"
#include "music/periods.h"
#include "music/song_flow.h"
#include "music/volume_column.h"
#include "music/xm_codes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zx {

namespace {

using EffectAction = void (*)(CellContext&);

// A parameter of 0 recalls the memory, any other replaces it.
uint8_t remember(uint8_t& memory, uint8_t parameter) {
    if (parameter != 0) memory = parameter;
    return memory;
}

// Effect A's slide, also run by effects 5 and 6: up by the high nibble when it is set,
// otherwise down by the low one.
void volumeSlide(Channel& c) {
    c.volume = nibbleSlide(c.volume, c.volumeSlideMemory, 0, 64);
    c.updateFlags |= flagVolume;
}

void arpeggioTick(CellContext& e) {
    if (e.cell.parameter == 0) return;
    Channel& c = e.channel;
    // With parameter 0x47, ticks 1, 2 and 3 pick 4, 7 and 0 semitones, then the cycle repeats. The
    // result goes into periodOffset, so period itself stays what slides work from.
    const int phase = e.player().tick % 3;
    const int semitones = phase == 1 ? e.x() : phase == 2 ? e.y() : 0;
    if (e.song().flags & linearFrequencies)
        c.periodOffset = semitones * 64;
    else
        c.periodOffset = amigaPeriod(c.playedNote + semitones, e.finetune()) - amigaPeriod(c.playedNote, e.finetune());
    c.updateFlags |= flagFrequency;
}

// The first tick only stores the parameter; the slide itself runs on the later ticks and reads the
// memory, so a parameter of 0 goes on with the last speed.
void portamentoUpRow(CellContext& e) { remember(e.channel.portaUpMemory, e.cell.parameter); }
void portamentoUpTick(CellContext& e) {
    Channel& c = e.channel;
    // Drops an offset left by an arpeggio, so that the slide is heard from period alone.
    c.periodOffset = 0;
    // The period stops at 56: from 100, a memory of 16 would give 100 - 64 = 36 and yields 56
    // instead.
    c.period = std::max(c.period - c.portaUpMemory * 4, 56);
    c.updateFlags |= flagFrequency;
}

void portamentoDownRow(CellContext& e) { remember(e.channel.portaDownMemory, e.cell.parameter); }
void portamentoDownTick(CellContext& e) {
    Channel& c = e.channel;
    c.periodOffset = 0;
    c.period += c.portaDownMemory * 4;
    c.updateFlags |= flagFrequency;
}

void tonePortamentoRow(CellContext& e) {
    Channel& c = e.channel;
    if (e.cell.parameter != 0) c.portamentoSpeed = e.cell.parameter;
    // The row's note becomes the target of the slide instead of being played. Clearing the trigger
    // and frequency flags keeps the sounding note from restarting or jumping to the new pitch; the
    // later ticks then move towards it.
    c.portamentoTarget = c.notePeriod;
    c.updateFlags &= ~(flagTrigger | flagFrequency);
}
void tonePortamentoTick(CellContext& e) {
    e.channel.periodOffset = 0;
    tonePortamento(e.channel);
}

void vibratoRow(CellContext& e) {
    Channel& c = e.channel;
    // Each nibble has its own memory: 0x40 sets the speed to 4 and keeps the depth. The first tick
    // applies the vibrato without calling advanceVibrato; the later ticks apply it and then
    // advance.
    if (e.x() != 0) c.vibratoSpeed = static_cast<uint8_t>(e.x());
    if (e.y() != 0) c.vibratoDepth = static_cast<uint8_t>(e.y());
    vibrato(c);
}
void vibratoTick(CellContext& e) {
    vibrato(e.channel);
    advanceVibrato(e.channel);
}

void tonePortamentoSlideRow(CellContext& e) {
    Channel& c = e.channel;
    c.portamentoTarget = c.notePeriod;
    // The parameter belongs to the volume slide here; the portamento goes on with the speed an
    // earlier tone portamento stored.
    remember(c.volumeSlideMemory, e.cell.parameter);
    c.updateFlags &= ~(flagTrigger | flagFrequency);
}
void tonePortamentoSlideTick(CellContext& e) {
    tonePortamentoTick(e);
    volumeSlide(e.channel);
}

void vibratoSlideRow(CellContext& e) {
    remember(e.channel.volumeSlideMemory, e.cell.parameter);
    // Runs with the speed and depth already in the channel, since this effect's parameter only
    // feeds the volume slide.
    vibrato(e.channel);
}
void vibratoSlideTick(CellContext& e) {
    vibratoTick(e);
    volumeSlide(e.channel);
}

void tremoloRow(CellContext& e) {
    Channel& c = e.channel;
    // Only the settings change on the first tick, a nibble of 0 keeping its old value; the volume
    // is first modulated on the next tick.
    if (e.x() != 0) c.tremoloSpeed = static_cast<uint8_t>(e.x());
    if (e.y() != 0) c.tremoloDepth = static_cast<uint8_t>(e.y());
}
void tremoloTick(CellContext& e) { tremolo(e.channel); }

void setPanning(CellContext& e) {
    e.channel.panning = e.cell.parameter;
    e.channel.updateFlags |= flagPanning;
}

// The offset goes into the voice now; the voice copy made at the next note start carries it.
void sampleOffset(CellContext& e) {
    Channel& c = e.channel;
    // Stored before the voice check, so a channel that has no voice yet still remembers the offset
    // for a later parameter of 0.
    if (e.cell.parameter != 0) c.sampleOffsetMemory = e.cell.parameter;
    if (c.voice == nullptr) return;
    // The parameter counts blocks of 256: 0x12 is 18, which gives an offset of 4608.
    const uint32_t offset = static_cast<uint32_t>(c.sampleOffsetMemory) * 256;
    // The sample's end is taken as loop start plus loop length, summed in 64 bits so that it can't
    // wrap. An offset equal to the end already counts as beyond it.
    if (offset < static_cast<uint64_t>(e.sample.loopStart) + e.sample.loopLength) {
        c.voice->startOffset = offset;
    } else {
        // With nothing to play from that offset, the note start is withdrawn and flagRestart is
        // raised in its place; startOffset keeps its earlier value.
        c.updateFlags &= ~flagTrigger;
        c.updateFlags |= flagRestart;
    }
}

void volumeSlideRow(CellContext& e) { remember(e.channel.volumeSlideMemory, e.cell.parameter); }
void volumeSlideTick(CellContext& e) { volumeSlide(e.channel); }

void positionJump(CellContext& e) { jumpToOrder(e.player(), e.song(), e.cell.parameter); }

void setVolume(CellContext& e) {
    e.channel.volume = e.cell.parameter;
    e.channel.updateFlags |= flagVolume;
}

void patternBreak(CellContext& e) {
    RowFlow& flow = e.player().flow;
    // The nibbles are read as decimal digits: 0x32 means row 32, not 50. A result above 63, such
    // as 64 from 0x64, starts the pattern at row 0.
    const int row = e.x() * 10 + e.y();
    flow.nextRow = row > 63 ? 0 : row;
    // When flow.jumped is already set, the order chosen by the jump stands and the break adds only
    // the row, so the two effects can share a row.
    if (!flow.jumped) flow.nextOrder = orderAfter(e.song(), e.player().orderPosition, 0);
}

void speedOrTempo(CellContext& e) {
    // One effect number carries two settings: values below firstTempo are the speed, the rest the
    // tempo.
    if (e.cell.parameter < firstTempo)
        e.player().speed = e.cell.parameter;
    else
        setTempo(e.engine, e.cell.parameter);
}

void globalVolume(CellContext& e) {
    e.player().globalVolume = std::min<int32_t>(e.cell.parameter, 64);
    e.channel.updateFlags |= flagVolume;
}

// This memory is the player's, not the channel's: a parameter of 0 continues a slide that another
// channel may have started.
void globalVolumeSlideRow(CellContext& e) { remember(e.player().globalVolumeSlideMemory, e.cell.parameter); }
void globalVolumeSlideTick(CellContext& e) {
    PlayState& p = e.player();
    p.globalVolume = nibbleSlide(p.globalVolume, p.globalVolumeSlideMemory, 0, 64);
}

// Moves the volume envelope to the tick given by the parameter; the panning envelope stays.
void envelopePosition(CellContext& e) {
    // An instrument whose volume envelope is off ignores the effect, and the channel's envelope
    // position is left alone.
    if (e.instrument.volumeEnvelope.type & envelopeOn)
        setEnvelopePosition(e.channel.volumeEnvelope, e.instrument.volumeEnvelope, e.cell.parameter);
}

void panningSlideRow(CellContext& e) {
    // A parameter of 0 leaves the memory as it is, and panningSlideTick still slides by it on the
    // later ticks.
    if (e.cell.parameter == 0) return;
    e.channel.panningSlideMemory = e.cell.parameter;
    e.channel.updateFlags |= flagPanning;
}
void panningSlideTick(CellContext& e) {
    Channel& c = e.channel;
    c.panning = nibbleSlide(c.panning, c.panningSlideMemory, 0, 255);
    c.updateFlags |= flagPanning;
}

// Multi retrig volume change: volume x multiply / divide + add, by the change number.
struct RetrigChange {
    int multiply;
    int divide;
    int add;
};
// The products are taken before the division to lose less to rounding: change 6 turns 50 into 100
// / 3 = 33, where dividing first would give 32. Changes 0 and 8 leave the volume as it is.
constexpr std::array<RetrigChange, 16> retrigChanges = {{
    {1, 1, 0},
    {1, 1, -1},
    {1, 1, -2},
    {1, 1, -4},
    {1, 1, -8},
    {1, 1, -16},
    {2, 3, 0},
    {1, 2, 0},
    {1, 1, 0},
    {1, 1, 1},
    {1, 1, 2},
    {1, 1, 4},
    {1, 1, 8},
    {1, 1, 16},
    {3, 2, 0},
    {2, 1, 0},
}};

void multiRetrigRow(CellContext& e) {
    if (e.cell.parameter == 0) return;
    // Any parameter but 0 replaces both values, zero nibbles included: 0x80 sets the interval to
    // 0, which stops the retriggering.
    e.channel.retrigVolumeChange = static_cast<uint8_t>(e.x());
    e.channel.retrigInterval = static_cast<uint8_t>(e.y());
}
void multiRetrigTick(CellContext& e) {
    Channel& c = e.channel;
    // The test for 0 must come first, because a remainder by 0 is undefined. An interval of 3
    // retriggers on ticks 3, 6 and so on.
    if (c.retrigInterval == 0 || e.player().tick % c.retrigInterval != 0) return;
    if (c.retrigVolumeChange != 0) {
        const RetrigChange& change = retrigChanges[c.retrigVolumeChange & 0x0F];
        // The clamp is needed because the larger changes leave the range: change 14 turns 50 into
        // 75, which is held at 64.
        c.volume = std::clamp(c.volume * change.multiply / change.divide + change.add, 0, 64);
        c.updateFlags |= flagVolume;
    }
    c.updateFlags |= flagTrigger;
}

void tremorRow(CellContext& e) {
    Channel& c = e.channel;
    if (e.cell.parameter != 0) {
        // One is added to each nibble, so neither count can be 0: 0x21 stores 3 and 2, and 0x00
        // keeps the earlier pair.
        c.tremorOn = static_cast<uint8_t>(e.x() + 1);
        c.tremorOff = static_cast<uint8_t>(e.y() + 1);
    }
    tremor(c);
}
void tremorTick(CellContext& e) { tremor(e.channel); }

void extraFinePortamento(CellContext& e) {
    Channel& c = e.channel;
    const uint8_t y = static_cast<uint8_t>(e.y());
    // The high nibble picks the direction and each direction has its own memory. The step isn't
    // multiplied by 4, so it is a quarter of a fine portamento's; other high nibbles do nothing.
    if (e.x() == extraFineUp) c.period -= remember(c.extraFineUpMemory, y);
    if (e.x() == extraFineDown) c.period += remember(c.extraFineDownMemory, y);
}

// Extended effects (14), indexed by the parameter's high nibble.

void finePortamentoUp(CellContext& e) {
    // Applied once per row, as the effect has no tick action: a low nibble of 3 lowers the period
    // by 12, and 0 repeats the last step.
    e.channel.period -= remember(e.channel.finePortaUpMemory, static_cast<uint8_t>(e.y())) * 4;
}
void finePortamentoDown(CellContext& e) {
    e.channel.period += remember(e.channel.finePortaDownMemory, static_cast<uint8_t>(e.y())) * 4;
}
void vibratoWaveform(CellContext& e) {
    // Both waveforms share one byte, so the tremolo's high nibble must be kept.
    e.channel.waveforms = static_cast<uint8_t>((e.channel.waveforms & 0xF0) | e.y());
}
// Later notes of the sample use the finetune too.
void setFinetune(CellContext& e) { e.finetuneChange = static_cast<int16_t>(e.y() - e.sample.finetune); }
void patternLoop(CellContext& e) {
    Channel& c = e.channel;
    if (e.y() == 0) {
        // Parameter 0 marks the row where this channel's loop starts; loops on different channels
        // keep their own row and count.
        c.loopRow = e.player().row;
        return;
    }
    // A count of 0 means no loop is running, so this pass starts one. With a parameter of 2 the
    // count goes 2, 1, 0 on successive passes: two jumps back, three plays in all. Ending at 0
    // leaves the channel ready for its next loop.
    if (c.loopCount == 0)
        c.loopCount = e.y();
    else
        c.loopCount -= 1;
    if (c.loopCount != 0) e.player().flow.pendingLoopRow = c.loopRow;
}
void tremoloWaveform(CellContext& e) {
    e.channel.waveforms = static_cast<uint8_t>((e.channel.waveforms & 0x0F) | (e.y() << 4));
}
void setPanningCoarse(CellContext& e) {
    // Spreads 0 ... 15 over the panning range in steps of 16, so the highest value is 240, not
    // 255.
    e.channel.panning = e.y() * 16;
    e.channel.updateFlags |= flagPanning;
}
void retriggerTick(CellContext& e) {
    // The test for 0 guards the remainder. An interval longer than the row's ticks never matches,
    // and the note sounds just once.
    if (e.y() != 0 && e.player().tick % e.y() == 0) e.channel.updateFlags |= flagTrigger | flagVolume | flagFrequency;
}
void fineVolumeUp(CellContext& e) {
    // Up and down share one memory: after an up by 3, a down with parameter 0 lowers the volume by
    // 3.
    volumeUp(e.channel, remember(e.channel.fineVolumeSlideMemory, static_cast<uint8_t>(e.y())));
}
void fineVolumeDown(CellContext& e) {
    volumeDown(e.channel, remember(e.channel.fineVolumeSlideMemory, static_cast<uint8_t>(e.y())));
}
void noteCutTick(CellContext& e) {
    if (e.player().tick != e.y()) return;
    // Only the volume goes to 0; the voice isn't stopped, so a later volume change can make the
    // note heard again.
    e.channel.volume = 0;
    e.channel.updateFlags |= flagVolume;
}

constexpr uint8_t delayedFlags = flagFrequency | flagVolume | flagPanning | flagTrigger;

// Instrument, note and sample are already taken; the row's sound is held back.
void noteDelayRow(CellContext& e) {
    Channel& c = e.channel;
    // The row has already written the new note's values; putting the old ones back lets the
    // previous note sound on unchanged until the delay is over.
    c.volume = e.rowVolume;
    c.period = e.rowPeriod;
    c.panning = e.rowPanning;
    c.updateFlags &= ~delayedFlags;
}
void noteDelayTick(CellContext& e) {
    Channel& c = e.channel;
    if (e.player().tick != e.y()) {
        // Keeps the held-back changes from reaching the voice on a tick other than the chosen one.
        c.updateFlags &= ~delayedFlags;
        return;
    }
    // Must come before the volume column, because it loads the sample's own volume and panning and
    // would overwrite what the column sets.
    resetNote(c, e.sample);
    c.period = c.notePeriod;
    c.updateFlags |= flagFrequency;
    if (e.cell.volume != 0) applyVolumeColumnRow(c, e.cell.volume);
    c.updateFlags |= flagTrigger;
}
// Counted in ticks at the speed in force now: a parameter of 3 at speed 6 adds 18 ticks, and a
// later speed change doesn't alter it.
void patternDelay(CellContext& e) { e.player().patternDelayTicks = e.y() * e.player().speed; }

// One line per effect, as the effect table reads. Effects without a line do nothing; key-off
// (K) is taken by the row before the effects run.
using EffectEntry = ActionEntry<EffectAction>;

constexpr EffectEntry extendedEffects[] = {
    {extendedFinePortamentoUp, finePortamentoUp, nullptr},
    {extendedFinePortamentoDown, finePortamentoDown, nullptr},
    {extendedVibratoWaveform, vibratoWaveform, nullptr},
    {extendedSetFinetune, setFinetune, nullptr},
    {extendedPatternLoop, patternLoop, nullptr},
    {extendedTremoloWaveform, tremoloWaveform, nullptr},
    {extendedSetPanning, setPanningCoarse, nullptr},
    {extendedRetrigger, nullptr, retriggerTick},
    {extendedFineVolumeUp, fineVolumeUp, nullptr},
    {extendedFineVolumeDown, fineVolumeDown, nullptr},
    {extendedNoteCut, nullptr, noteCutTick},
    {extendedNoteDelay, noteDelayRow, noteDelayTick},
    {extendedPatternDelay, patternDelay, nullptr},
};

// Built at compile time. Codes without a line keep the null that the array starts with, which is
// why the callers test the action before running it.
constexpr auto extendedRowActions = byCode<extendedCount>(extendedEffects, &EffectEntry::row);
constexpr auto extendedTickActions = byCode<extendedCount>(extendedEffects, &EffectEntry::tick);

void extendedRow(CellContext& e) {
    // The high nibble reaches 15, so extendedCount must be at least 16 for this index to stay
    // inside the array.
    if (EffectAction action = extendedRowActions[e.x()]) action(e);
}
void extendedTick(CellContext& e) {
    if (EffectAction action = extendedTickActions[e.x()]) action(e);
}

// Each line's code decides its slot, so the order of lines is free; of two lines with the same
// code the later would win, and a code of effectCount or more would not compile.
constexpr EffectEntry effects[] = {
    {effectArpeggio, nullptr, arpeggioTick},
    {effectPortamentoUp, portamentoUpRow, portamentoUpTick},
    {effectPortamentoDown, portamentoDownRow, portamentoDownTick},
    {effectTonePortamento, tonePortamentoRow, tonePortamentoTick},
    {effectVibrato, vibratoRow, vibratoTick},
    {effectTonePortamentoVolumeSlide, tonePortamentoSlideRow, tonePortamentoSlideTick},
    {effectVibratoVolumeSlide, vibratoSlideRow, vibratoSlideTick},
    {effectTremolo, tremoloRow, tremoloTick},
    {effectSetPanning, setPanning, nullptr},
    {effectSampleOffset, sampleOffset, nullptr},
    {effectVolumeSlide, volumeSlideRow, volumeSlideTick},
    {effectPositionJump, positionJump, nullptr},
    {effectSetVolume, setVolume, nullptr},
    {effectPatternBreak, patternBreak, nullptr},
    {effectExtended, extendedRow, extendedTick},
    {effectSpeedOrTempo, speedOrTempo, nullptr},
    {effectGlobalVolume, globalVolume, nullptr},
    {effectGlobalVolumeSlide, globalVolumeSlideRow, globalVolumeSlideTick},
    {effectEnvelopePosition, envelopePosition, nullptr},
    {effectPanningSlide, panningSlideRow, panningSlideTick},
    {effectMultiRetrig, multiRetrigRow, multiRetrigTick},
    {effectTremor, tremorRow, tremorTick},
    {effectExtraFine, extraFinePortamento, nullptr},
};

constexpr auto rowActions = byCode<effectCount>(effects, &EffectEntry::row);
constexpr auto tickActions = byCode<effectCount>(effects, &EffectEntry::tick);

void applyEffect(const std::array<EffectAction, effectCount>& actions, CellContext& e) {
    // The effect number comes from the song's cell and may lie beyond the tables, so it is checked
    // before it is used as an index.
    if (e.cell.effect >= effectCount) return;
    if (EffectAction action = actions[e.cell.effect]) action(e);
}

}  // namespace

void applyRowEffect(CellContext& e) { applyEffect(rowActions, e); }

void applyTickEffect(CellContext& e) { applyEffect(tickActions, e); }

}  // namespace zx
