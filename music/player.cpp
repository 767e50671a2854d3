// The pattern player: the song's row and tick sequence through the order list, the song's
// reset to its start, the volume column, and each channel's work per tick (the effects
// themselves are in effects.cpp).
#include "music/player.h"

#include "music/effects.h"
#include "music/envelope.h"
#include "music/voice_control.h"
#include "music/xm_codes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr int orderTableSize = 256;

// The pattern at an order position, or null when there is nothing that may be read: a position
// outside the order table, a pattern number beyond the allocated ones or a pattern without rows.
const Pattern* patternAt(const Module& m, int order) {
    if (order < 0 || order >= orderTableSize || m.patterns == nullptr) return nullptr;
    const int number = m.orderTable[order];
    if (number >= m.patternCount) return nullptr;
    const Pattern& p = m.patterns[number];
    return p.rows > 0 && p.cells != nullptr ? &p : nullptr;
}

int rowsAt(const Module& m, int order) {
    const Pattern* p = patternAt(m, order);
    return p ? p->rows : 0;
}

const PatternCell& cellAt(const Module& m, const Pattern* p, int row, int channel) {
    static const PatternCell emptyCell{};
    if (p == nullptr || row < 0 || row >= p->rows) return emptyCell;
    return p->cells[row * m.channelCount + channel];
}

int activeChannels(const Module& m) {
    return std::clamp<int>(m.channelCount, 0, maxChannels);
}

// Where the song goes on after its last order position; a restart outside the song starts over.
int restartOrder(const Module& m) {
    return m.restartPosition >= 0 && m.restartPosition < songEnd(m) ? m.restartPosition : 0;
}

struct InstrumentAndSample {
    const Instrument* instrument;
    Sample* sample;
};

// The channel's current instrument and the sample its note maps to. Anything that cannot be
// resolved (no such instrument, an unmapped key, an empty slot) plays the empty sample.
InstrumentAndSample lookUp(const Module& m, const Channel& c) {
    if (c.instrument >= m.instrumentCount || m.instruments == nullptr) return {&emptyInstrument, &emptySample};
    const Instrument& in = m.instruments[c.instrument];
    if (c.note >= noteCount) return {&in, &emptySample};
    const int slot = in.keymap[c.note];
    if (slot >= std::min<int>(in.sampleCount, sampleSlots) || in.samples[slot] == nullptr) return {&in, &emptySample};
    return {&in, in.samples[slot]};
}

int32_t notePeriodOf(const Module& m, int note, int finetune) {
    return (m.flags & linearFrequencies) ? linearPeriod(note, finetune) : amigaPeriod(note, finetune);
}

void fadeOut(Channel& c, const Instrument& in) {
    c.fadeLevel = std::max(c.fadeLevel - in.fadeout, 0);
    c.updateFlags |= flagVolume;
}

// The envelope steps and the fadeout that every tick runs while the key is released.
void stepEnvelopes(Channel& c, const Instrument& in) {
    if ((in.volumeType & envelopeOn) && !c.volumeEnvelopeDone) stepEnvelope(c, in, Envelope::volume);
    if ((in.panningType & envelopeOn) && !c.panningEnvelopeDone) stepEnvelope(c, in, Envelope::panning);
    if (c.keyOff) fadeOut(c, in);
}

// ---- Volume column ----

using VolumeAction = void (*)(Channel&, uint8_t v);

void columnSetVolume(Channel& c, uint8_t v) {
    if (v > volumeColumnSetVolumeLast) return;
    c.volume = v - volumeColumnSetVolumeFirst;
    c.updateFlags |= flagVolume;
}
void columnVolumeDown(Channel& c, uint8_t v) { volumeDown(c, v & 0x0F); }
void columnVolumeUp(Channel& c, uint8_t v) { volumeUp(c, v & 0x0F); }
void columnVibratoSpeed(Channel& c, uint8_t v) { c.vibratoSpeed = v & 0x0F; }
void columnVibratoDepth(Channel& c, uint8_t v) { c.vibratoDepth = v & 0x0F; }
void columnVibrato(Channel& c, uint8_t v) {
    c.vibratoDepth = v & 0x0F;
    vibrato(c);
    advanceVibrato(c);
}
void columnSetPanning(Channel& c, uint8_t v) {
    c.panning = (v & 0x0F) * 16;
    c.updateFlags |= flagPanning;
}
void columnPanLeft(Channel& c, uint8_t v) {
    c.panning -= v & 0x0F;
    c.updateFlags |= flagPanning;
}
void columnPanRight(Channel& c, uint8_t v) {
    c.panning += v & 0x0F;
    c.updateFlags |= flagPanning;
}
// The row already set the new note's period, so the pitch jumps now; only the restart is dropped.
void columnTonePortamento(Channel& c, uint8_t v) {
    if (v & 0x0F) c.portamentoSpeed = static_cast<uint8_t>((v & 0x0F) * 16);
    c.portamentoTarget = c.notePeriod;
    c.updateFlags &= ~flagTrigger;
}
void columnTonePortamentoTick(Channel& c, uint8_t) { tonePortamento(c); }

// One line per kind of the volume byte (its high nibble).
using ColumnEntry = ActionEntry<VolumeAction>;

constexpr ColumnEntry volumeColumn[] = {
    {volumeColumnSlideDown, columnVolumeDown, columnVolumeDown},
    {volumeColumnSlideUp, columnVolumeUp, columnVolumeUp},
    {volumeColumnFineDown, columnVolumeDown, nullptr},
    {volumeColumnFineUp, columnVolumeUp, nullptr},
    {volumeColumnVibratoSpeed, columnVibratoSpeed, nullptr},
    {volumeColumnVibratoDepth, columnVibratoDepth, columnVibrato},
    {volumeColumnSetPanning, columnSetPanning, nullptr},
    {volumeColumnPanningLeft, columnPanLeft, columnPanLeft},
    {volumeColumnPanningRight, columnPanRight, columnPanRight},
    {volumeColumnTonePortamento, columnTonePortamento, columnTonePortamentoTick},
};

// The set-volume bytes span several high nibbles.
constexpr std::array<VolumeAction, 16> setVolumeKinds() {
    std::array<VolumeAction, 16> actions{};
    for (int kind = volumeColumnSetVolumeFirst >> 4; kind <= volumeColumnSetVolumeLast >> 4; ++kind)
        actions[static_cast<std::size_t>(kind)] = columnSetVolume;
    return actions;
}

constexpr auto columnRowActions = byCode<16>(volumeColumn, &ColumnEntry::row, setVolumeKinds());
constexpr auto columnTickActions = byCode<16>(volumeColumn, &ColumnEntry::tick);

}  // namespace

int songEnd(const Module& m) {
    return std::clamp<int>(m.songLength, 0, orderTableSize);
}

void applyVolumeColumnRow(Channel& channel, uint8_t volume) {
    if (VolumeAction action = columnRowActions[volume >> 4]) action(channel, volume);
}

void applyVolumeColumnTick(Channel& channel, uint8_t volume) {
    if (VolumeAction action = columnTickActions[volume >> 4]) action(channel, volume);
}

void setTempo(Module* module, int bpm) {
    // Below firstTempo the tempo cannot be set by the song itself; a header value there (0 above
    // all) would stretch or break the tick length.
    bpm = std::max<int>(bpm, firstTempo);
    module->bpm = bpm;
    // Only t is rounded to single precision: a float quotient would give one frame less or
    // more at tempos such as 49, 75 or 225.
    const float t = static_cast<float>(bpm * 2) / 5.0f;
    const double frames = outputRate * (1000.0 / t) / 1000.0;
    module->samplesPerTick = std::max(static_cast<int32_t>(frames), 1);
}

void resetSong(Module* module) {
    Module& m = *module;
    m.globalVolume = m.initialGlobalVolume;
    m.speed = m.defaultSpeed;
    m.row = 0;
    m.orderPosition = 0;
    m.flow = RowFlow{-1, -1, -1, false};
    m.samplesLeftInTick = 0;
    m.tick = 0;
    m.patternDelayTicks = 0;
    setTempo(module, m.defaultBpm);
    for (int c = 0; c < activeChannels(m); ++c) {
        channels[c] = Channel{};
        channels[c].voice = &voices[c];
    }
}

void processRow(Module* module) {
    Module& m = *module;
    m.flow = RowFlow{-1, -1, -1, false};
    const Pattern* pattern = patternAt(m, m.orderPosition);
    for (int channel = 0; channel < activeChannels(m); ++channel) {
        const PatternCell& cell = cellAt(m, pattern, m.row, channel);
        Channel& c = channels[channel];
        const bool portamento = cell.effect == effectTonePortamento || cell.effect == effectTonePortamentoVolumeSlide;
        const bool hasNote = cell.note != 0 && cell.note != noteKeyOff;
        if (cell.instrument != 0 && !portamento) c.instrument = cell.instrument - 1;
        if (hasNote && !portamento) c.note = cell.note - 1;
        const InstrumentAndSample found = lookUp(m, c);
        const Instrument& in = *found.instrument;
        Sample& sample = *found.sample;
        CellContext e{m, c, cell, in, sample, c.volume, c.period, c.panning};

        // The last tremolo offset stays in the volume once the tremolo ends.
        if (c.lastEffect == effectTremolo && cell.effect != effectTremolo) c.volume += c.volumeOffset;
        c.lastEffect = cell.effect;
        c.volumeOffset = 0;
        c.updateFlags = 0;
        if (hasNote) {
            c.playedNote = static_cast<uint8_t>(cell.note - 1 + sample.relativeNote);
            c.notePeriod = notePeriodOf(m, c.playedNote, sample.finetune);
            if (!portamento) c.period = c.notePeriod;
            c.updateFlags = flagTrigger;
        }
        c.periodOffset = 0;
        c.updateFlags |= flagFrequency | flagVolume;
        if (cell.instrument != 0) resetNote(c, sample);
        if (cell.volume != 0) applyVolumeColumnRow(c, cell.volume);
        if (cell.note == noteKeyOff || cell.effect == effectKeyOff) c.keyOff = 1;
        // A note without volume envelope is cut at key-off.
        if (!(in.volumeType & envelopeOn) && c.keyOff) c.volumeEnvelopeLevel = 0;
        stepEnvelopes(c, in);
        applyRowEffect(e);
        autoVibrato(c, in);
        updateVoice(c, &sample, m);
    }
}

void processTick(Module* module) {
    Module& m = *module;
    const Pattern* pattern = patternAt(m, m.orderPosition);
    for (int channel = 0; channel < activeChannels(m); ++channel) {
        const PatternCell& cell = cellAt(m, pattern, m.row, channel);
        Channel& c = channels[channel];
        const InstrumentAndSample found = lookUp(m, c);
        const Instrument& in = *found.instrument;
        Sample& sample = *found.sample;
        CellContext e{m, c, cell, in, sample, c.volume, c.period, c.panning};

        c.volumeOffset = 0;
        c.periodOffset = 0;
        c.updateFlags = 0;
        stepEnvelopes(c, in);
        applyVolumeColumnTick(c, cell.volume);
        applyTickEffect(e);
        autoVibrato(c, in);
        updateVoice(c, &sample, m);
    }
}

void playTick(Module* module) {
    Module& m = *module;
    if (m.tick != 0) {
        processTick(module);
    } else {
        if (m.flow.nextOrder >= 0) m.orderPosition = m.flow.nextOrder;
        if (m.flow.nextRow >= 0) m.row = m.flow.nextRow;
        // A break or loop into a row the pattern does not have lands on its first row.
        if (m.row >= rowsAt(m, m.orderPosition)) m.row = 0;
        processRow(module);
        if (m.flow.nextRow == -1) {
            int next = m.flow.pendingLoopRow >= 0 ? m.flow.pendingLoopRow : m.row + 1;
            if (next >= rowsAt(m, m.orderPosition)) {
                m.flow.nextOrder = m.orderPosition + 1 < songEnd(m) ? m.orderPosition + 1 : restartOrder(m);
                next = 0;
            }
            m.flow.nextRow = next;
        }
    }
    m.tick += 1;
    // Speed 0 behaves as 1: every tick starts a row.
    if (m.tick >= std::max(m.speed, 1) + m.patternDelayTicks) {
        m.patternDelayTicks = 0;
        m.tick = 0;
    }
}
