// The pattern player: the song's row and tick sequence through the order list, the volume
// column and every effect with its memories. Effects and the volume column are tables of
// actions, one for a row's first tick and one for its later ticks.
#include "music/player.h"

#include "music/voice_control.h"

#include <algorithm>
#include <array>

namespace {

// Row flow state of the row being processed: the row a pattern loop asks for (-1: none), and
// whether a position jump has been seen in an earlier channel of the row.
int32_t pendingLoopRow = -1;
bool rowHasJump = false;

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

int songEnd(const Module& m) {
    return std::clamp<int>(m.songLength, 0, orderTableSize);
}

// Where the song goes on after its last order position; a restart outside the song starts over.
int restartOrder(const Module& m) {
    return m.restartPosition >= 0 && m.restartPosition < songEnd(m) ? m.restartPosition : 0;
}

// Everything an effect works on for one channel in one tick.
struct CellContext {
    Module& module;
    Channel& channel;
    const PatternCell& cell;
    const Instrument& instrument;
    Sample& sample;
    // The channel's volume, period and panning before this row touched them (note delay).
    int32_t rowVolume;
    int32_t rowPeriod;
    int32_t rowPanning;

    int x() const { return cell.parameter >> 4; }
    int y() const { return cell.parameter & 0x0F; }
};

struct InstrumentAndSample {
    const Instrument* instrument;
    Sample* sample;
};

// The channel's current instrument and the sample its note maps to. Anything that cannot be
// resolved (no such instrument, an unmapped key, an empty slot) plays the empty sample.
InstrumentAndSample lookUp(const Module& m, const Channel& c) {
    if (c.instrument >= m.instrumentCount || m.instruments == nullptr) return {&emptyInstrument, &emptySample};
    const Instrument& in = m.instruments[c.instrument];
    if (c.note >= sizeof in.keymap) return {&in, &emptySample};
    const int slot = in.keymap[c.note];
    if (slot >= std::min<int>(in.sampleCount, 16) || in.samples[slot] == nullptr) return {&in, &emptySample};
    return {&in, in.samples[slot]};
}

int32_t notePeriodOf(const Module& m, int note, int finetune) {
    return (m.flags & 1) ? linearPeriod(note, finetune) : amigaPeriod(note, finetune);
}

// A parameter of 0 recalls the memory, any other replaces it.
uint8_t remember(uint8_t& memory, uint8_t parameter) {
    if (parameter != 0) memory = parameter;
    return memory;
}

void volumeDown(Channel& c, int amount) {
    c.volume = std::max(c.volume - amount, 0);
    c.updateFlags |= flagVolume;
}

void volumeUp(Channel& c, int amount) {
    c.volume = std::min(c.volume + amount, 64);
    c.updateFlags |= flagVolume;
}

// Effect 10's slide, also run by effects 5 and 6: up by the high nibble when it is set,
// otherwise down by the low one.
void volumeSlide(Channel& c) {
    const uint8_t m = c.volumeSlideMemory;
    if (m >> 4)
        volumeUp(c, m >> 4);
    else
        volumeDown(c, m & 0x0F);
}

void advanceVibrato(Channel& c) {
    int next = c.vibratoPosition + c.vibratoSpeed;
    if (next > 31) next -= 64;
    c.vibratoPosition = static_cast<int8_t>(next);
}

void fadeOut(Channel& c, const Instrument& in) {
    c.fadeLevel = std::max(c.fadeLevel - in.fadeout, 0);
    c.updateFlags |= flagVolume;
}

// Volume column, indexed by the byte's high nibble.

using VolumeAction = void (*)(Channel&, uint8_t v);

void columnSetVolume(Channel& c, uint8_t v) {
    if (v > 0x50) return;
    c.volume = v - 16;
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

constexpr std::array<VolumeAction, 16> columnRowActions = {
    nullptr,              // 0x0n
    columnSetVolume,      // 0x1n
    columnSetVolume,      // 0x2n
    columnSetVolume,      // 0x3n
    columnSetVolume,      // 0x4n
    columnSetVolume,      // 0x5n: only 0x50
    columnVolumeDown,     // 0x6n
    columnVolumeUp,       // 0x7n
    columnVolumeDown,     // 0x8n
    columnVolumeUp,       // 0x9n
    columnVibratoSpeed,   // 0xAn
    columnVibratoDepth,   // 0xBn
    columnSetPanning,     // 0xCn
    columnPanLeft,        // 0xDn
    columnPanRight,       // 0xEn
    columnTonePortamento, // 0xFn
};

constexpr std::array<VolumeAction, 16> columnTickActions = {
    nullptr,                  // 0x0n
    nullptr,                  // 0x1n
    nullptr,                  // 0x2n
    nullptr,                  // 0x3n
    nullptr,                  // 0x4n
    nullptr,                  // 0x5n
    columnVolumeDown,         // 0x6n
    columnVolumeUp,           // 0x7n
    nullptr,                  // 0x8n
    nullptr,                  // 0x9n
    nullptr,                  // 0xAn
    columnVibrato,            // 0xBn
    nullptr,                  // 0xCn
    columnPanLeft,            // 0xDn
    columnPanRight,           // 0xEn
    columnTonePortamentoTick, // 0xFn
};

// Effects. Each table has one action per effect number; null means nothing to do.

using EffectAction = void (*)(CellContext&);

void arpeggioTick(CellContext& e) {
    if (e.cell.parameter == 0) return;
    Channel& c = e.channel;
    const int phase = e.module.tick % 3;
    const int semitones = phase == 1 ? e.x() : phase == 2 ? e.y() : 0;
    if (e.module.flags & 1)
        c.periodOffset = semitones * 64;
    else
        c.periodOffset = amigaPeriod(c.playedNote + semitones, e.sample.finetune) -
                         amigaPeriod(c.playedNote, e.sample.finetune);
    c.updateFlags |= flagFrequency;
}

void portamentoUpRow(CellContext& e) { remember(e.channel.portaUpMemory, e.cell.parameter); }
void portamentoUpTick(CellContext& e) {
    Channel& c = e.channel;
    c.periodOffset = 0;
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
    c.portamentoTarget = c.notePeriod;
    c.updateFlags &= ~(flagTrigger | flagFrequency);
}
void tonePortamentoTick(CellContext& e) {
    e.channel.periodOffset = 0;
    tonePortamento(e.channel);
}

void vibratoRow(CellContext& e) {
    Channel& c = e.channel;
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
    remember(c.volumeSlideMemory, e.cell.parameter);
    c.updateFlags &= ~(flagTrigger | flagFrequency);
}
void tonePortamentoSlideTick(CellContext& e) {
    tonePortamentoTick(e);
    volumeSlide(e.channel);
}

void vibratoSlideRow(CellContext& e) {
    remember(e.channel.volumeSlideMemory, e.cell.parameter);
    vibrato(e.channel);
}
void vibratoSlideTick(CellContext& e) {
    vibratoTick(e);
    volumeSlide(e.channel);
}

void tremoloRow(CellContext& e) {
    Channel& c = e.channel;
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
    if (e.cell.parameter != 0) c.sampleOffsetMemory = e.cell.parameter;
    if (c.voice == nullptr) return;
    const uint32_t offset = static_cast<uint32_t>(c.sampleOffsetMemory) * 256;
    if (offset < static_cast<uint64_t>(e.sample.loopStart) + e.sample.loopLength) {
        c.voice->startOffset = offset;
    } else {
        c.updateFlags &= ~flagTrigger;
        c.updateFlags |= flagRestart;
    }
}

void volumeSlideRow(CellContext& e) { remember(e.channel.volumeSlideMemory, e.cell.parameter); }
void volumeSlideTick(CellContext& e) { volumeSlide(e.channel); }

void positionJump(CellContext& e) {
    Module& m = e.module;
    m.nextOrder = e.cell.parameter < songEnd(m) ? e.cell.parameter : 0;
    m.nextRow = 0;
    rowHasJump = true;
}

void setVolume(CellContext& e) {
    e.channel.volume = e.cell.parameter;
    e.channel.updateFlags |= flagVolume;
}

void patternBreak(CellContext& e) {
    Module& m = e.module;
    const int row = e.x() * 10 + e.y();
    m.nextRow = row > 63 ? 0 : row;
    if (!rowHasJump) m.nextOrder = m.orderPosition + 1 < songEnd(m) ? m.orderPosition + 1 : 0;
}

void speedOrTempo(CellContext& e) {
    if (e.cell.parameter < 32)
        e.module.speed = e.cell.parameter;
    else
        setTempo(&e.module, e.cell.parameter);
}

void globalVolume(CellContext& e) {
    e.module.globalVolume = std::min<int32_t>(e.cell.parameter, 64);
    e.channel.updateFlags |= flagVolume;
}

void globalVolumeSlideRow(CellContext& e) { remember(e.module.globalVolumeSlideMemory, e.cell.parameter); }
void globalVolumeSlideTick(CellContext& e) {
    Module& m = e.module;
    const uint8_t memory = m.globalVolumeSlideMemory;
    if (memory >> 4)
        m.globalVolume = std::min<int32_t>(m.globalVolume + (memory >> 4), 64);
    else
        m.globalVolume = std::max<int32_t>(m.globalVolume - (memory & 0x0F), 0);
}

// Moves the volume envelope to the tick given by the parameter; the panning envelope stays.
void envelopePosition(CellContext& e) {
    const Instrument& in = e.instrument;
    if (!(in.volumeType & 1)) return;
    Channel& c = e.channel;
    constexpr int capacity = sizeof in.volumeEnvelope / sizeof in.volumeEnvelope[0];
    const int n = std::min<int>(in.volumePointCount, capacity);
    const EnvelopePoint* p = in.volumeEnvelope;
    const int target = e.cell.parameter;
    int i = 0;
    while (i < n && i + 1 < capacity && target > p[i + 1].tick) ++i;
    c.volumeEnvelopePoint = i;
    if (i >= n - 1) {
        c.volumeEnvelopeLevel = p[std::max(n - 1, 0)].level;
        c.volumeEnvelopeDone = 1;
        return;
    }
    c.volumeEnvelopeDone = 0;
    c.volumeEnvelopeTick = target;
    const int dt = p[i + 1].tick - p[i].tick;
    const int64_t rise = (static_cast<int64_t>(p[i + 1].level) - p[i].level) * 65536;
    c.volumeEnvelopeSlope = static_cast<int32_t>(dt == 0 ? 0 : rise / dt);
    const int64_t value = static_cast<int64_t>(p[i].level) * 65536 +
                          static_cast<int64_t>(c.volumeEnvelopeSlope) * (target - p[i].tick);
    c.volumeEnvelopeValue = static_cast<int32_t>(value);
    c.volumeEnvelopeLevel = c.volumeEnvelopeValue >> 16;
    c.volumeEnvelopePoint = i + 1;
}

void panningSlideRow(CellContext& e) {
    if (e.cell.parameter == 0) return;
    e.channel.panningSlideMemory = e.cell.parameter;
    e.channel.updateFlags |= flagPanning;
}
void panningSlideTick(CellContext& e) {
    Channel& c = e.channel;
    const uint8_t m = c.panningSlideMemory;
    if (m >> 4)
        c.panning = std::min(c.panning + (m >> 4), 255);
    else
        c.panning = std::max(c.panning - (m & 0x0F), 0);
    c.updateFlags |= flagPanning;
}

// Multi retrig volume change: volume x multiply / divide + add, by the change number.
struct RetrigChange {
    int multiply;
    int divide;
    int add;
};
constexpr std::array<RetrigChange, 16> retrigChanges = {{
    {1, 1, 0},  {1, 1, -1}, {1, 1, -2}, {1, 1, -4}, {1, 1, -8}, {1, 1, -16}, {2, 3, 0}, {1, 2, 0},
    {1, 1, 0},  {1, 1, 1},  {1, 1, 2},  {1, 1, 4},  {1, 1, 8},  {1, 1, 16},  {3, 2, 0}, {2, 1, 0},
}};

void multiRetrigRow(CellContext& e) {
    if (e.cell.parameter == 0) return;
    e.channel.retrigVolumeChange = static_cast<uint8_t>(e.x());
    e.channel.retrigInterval = static_cast<uint8_t>(e.y());
}
void multiRetrigTick(CellContext& e) {
    Channel& c = e.channel;
    if (c.retrigInterval == 0 || e.module.tick % c.retrigInterval != 0) return;
    if (c.retrigVolumeChange != 0) {
        const RetrigChange& change = retrigChanges[c.retrigVolumeChange & 0x0F];
        c.volume = std::clamp(c.volume * change.multiply / change.divide + change.add, 0, 64);
        c.updateFlags |= flagVolume;
    }
    c.updateFlags |= flagTrigger;
}

void tremorRow(CellContext& e) {
    Channel& c = e.channel;
    if (e.cell.parameter != 0) {
        c.tremorOn = static_cast<uint8_t>(e.x() + 1);
        c.tremorOff = static_cast<uint8_t>(e.y() + 1);
    }
    tremor(c);
}
void tremorTick(CellContext& e) { tremor(e.channel); }

void extraFinePortamento(CellContext& e) {
    Channel& c = e.channel;
    const uint8_t y = static_cast<uint8_t>(e.y());
    if (e.x() == 1) c.period -= remember(c.extraFineUpMemory, y);
    if (e.x() == 2) c.period += remember(c.extraFineDownMemory, y);
}

// Extended effects (14), indexed by the parameter's high nibble.

void finePortamentoUp(CellContext& e) {
    e.channel.period -= remember(e.channel.finePortaUpMemory, static_cast<uint8_t>(e.y())) * 4;
}
void finePortamentoDown(CellContext& e) {
    e.channel.period += remember(e.channel.finePortaDownMemory, static_cast<uint8_t>(e.y())) * 4;
}
void vibratoWaveform(CellContext& e) {
    e.channel.waveforms = static_cast<uint8_t>((e.channel.waveforms & 0xF0) | e.y());
}
// Changes the sample itself, so later notes of it use the finetune too. The shared empty
// sample stays untouched.
void setFinetune(CellContext& e) {
    if (&e.sample != &emptySample) e.sample.finetune = static_cast<int8_t>(e.y());
}
void patternLoop(CellContext& e) {
    Channel& c = e.channel;
    if (e.y() == 0) {
        c.loopRow = e.module.row;
        return;
    }
    if (c.loopCount == 0)
        c.loopCount = e.y();
    else
        c.loopCount -= 1;
    if (c.loopCount != 0) pendingLoopRow = c.loopRow;
}
void tremoloWaveform(CellContext& e) {
    e.channel.waveforms = static_cast<uint8_t>((e.channel.waveforms & 0x0F) | (e.y() << 4));
}
void setPanningCoarse(CellContext& e) {
    e.channel.panning = e.y() * 16;
    e.channel.updateFlags |= flagPanning;
}
void retriggerTick(CellContext& e) {
    if (e.y() != 0 && e.module.tick % e.y() == 0)
        e.channel.updateFlags |= flagTrigger | flagVolume | flagFrequency;
}
void fineVolumeUp(CellContext& e) {
    volumeUp(e.channel, remember(e.channel.fineVolumeSlideMemory, static_cast<uint8_t>(e.y())));
}
void fineVolumeDown(CellContext& e) {
    volumeDown(e.channel, remember(e.channel.fineVolumeSlideMemory, static_cast<uint8_t>(e.y())));
}
void noteCutTick(CellContext& e) {
    if (e.module.tick != e.y()) return;
    e.channel.volume = 0;
    e.channel.updateFlags |= flagVolume;
}

constexpr uint8_t delayedFlags = flagFrequency | flagVolume | flagPanning | flagTrigger;

// Instrument, note and sample are already taken; the row's sound is held back.
void noteDelayRow(CellContext& e) {
    Channel& c = e.channel;
    c.volume = e.rowVolume;
    c.period = e.rowPeriod;
    c.panning = e.rowPanning;
    c.updateFlags &= ~delayedFlags;
}
void noteDelayTick(CellContext& e) {
    Channel& c = e.channel;
    if (e.module.tick != e.y()) {
        c.updateFlags &= ~delayedFlags;
        return;
    }
    resetNote(c, e.sample);
    c.period = c.notePeriod;
    c.updateFlags |= flagFrequency;
    if (e.cell.volume != 0) applyVolumeColumnRow(c, e.cell.volume);
    c.updateFlags |= flagTrigger;
}
void patternDelay(CellContext& e) { e.module.patternDelayTicks = e.y() * e.module.speed; }

constexpr std::array<EffectAction, 16> extendedRowActions = {
    nullptr,            // E0
    finePortamentoUp,   // E1
    finePortamentoDown, // E2
    nullptr,            // E3
    vibratoWaveform,    // E4
    setFinetune,        // E5
    patternLoop,        // E6
    tremoloWaveform,    // E7
    setPanningCoarse,   // E8
    nullptr,            // E9
    fineVolumeUp,       // EA
    fineVolumeDown,     // EB
    nullptr,            // EC
    noteDelayRow,       // ED
    patternDelay,       // EE
    nullptr,            // EF
};

constexpr std::array<EffectAction, 16> extendedTickActions = {
    nullptr,       // E0
    nullptr,       // E1
    nullptr,       // E2
    nullptr,       // E3
    nullptr,       // E4
    nullptr,       // E5
    nullptr,       // E6
    nullptr,       // E7
    nullptr,       // E8
    retriggerTick, // E9
    nullptr,       // EA
    nullptr,       // EB
    noteCutTick,   // EC
    noteDelayTick, // ED
    nullptr,       // EE
    nullptr,       // EF
};

void extendedRow(CellContext& e) {
    if (EffectAction action = extendedRowActions[e.x()]) action(e);
}
void extendedTick(CellContext& e) {
    if (EffectAction action = extendedTickActions[e.x()]) action(e);
}

constexpr int effectCount = 36;

constexpr std::array<EffectAction, effectCount> rowActions = {
    nullptr,                // 0 arpeggio
    portamentoUpRow,        // 1
    portamentoDownRow,      // 2
    tonePortamentoRow,      // 3
    vibratoRow,             // 4
    tonePortamentoSlideRow, // 5
    vibratoSlideRow,        // 6
    tremoloRow,             // 7
    setPanning,             // 8
    sampleOffset,           // 9
    volumeSlideRow,         // 10 A
    positionJump,           // 11 B
    setVolume,              // 12 C
    patternBreak,           // 13 D
    extendedRow,            // 14 E
    speedOrTempo,           // 15 F
    globalVolume,           // 16 G
    globalVolumeSlideRow,   // 17 H
    nullptr,                // 18 I
    nullptr,                // 19 J
    nullptr,                // 20 K: key-off is taken before the effects
    envelopePosition,       // 21 L
    nullptr,                // 22 M
    nullptr,                // 23 N
    nullptr,                // 24 O
    panningSlideRow,        // 25 P
    nullptr,                // 26 Q
    multiRetrigRow,         // 27 R
    nullptr,                // 28 S
    tremorRow,              // 29 T
    nullptr,                // 30 U
    nullptr,                // 31 V
    nullptr,                // 32 W
    extraFinePortamento,    // 33 X
    nullptr,                // 34 Y
    nullptr,                // 35 Z
};

constexpr std::array<EffectAction, effectCount> tickActions = {
    arpeggioTick,            // 0
    portamentoUpTick,        // 1
    portamentoDownTick,      // 2
    tonePortamentoTick,      // 3
    vibratoTick,             // 4
    tonePortamentoSlideTick, // 5
    vibratoSlideTick,        // 6
    tremoloTick,             // 7
    nullptr,                 // 8
    nullptr,                 // 9
    volumeSlideTick,         // 10 A
    nullptr,                 // 11 B
    nullptr,                 // 12 C
    nullptr,                 // 13 D
    extendedTick,            // 14 E
    nullptr,                 // 15 F
    nullptr,                 // 16 G
    globalVolumeSlideTick,   // 17 H
    nullptr,                 // 18 I
    nullptr,                 // 19 J
    nullptr,                 // 20 K
    nullptr,                 // 21 L
    nullptr,                 // 22 M
    nullptr,                 // 23 N
    nullptr,                 // 24 O
    panningSlideTick,        // 25 P
    nullptr,                 // 26 Q
    multiRetrigTick,         // 27 R
    nullptr,                 // 28 S
    tremorTick,              // 29 T
    nullptr,                 // 30 U
    nullptr,                 // 31 V
    nullptr,                 // 32 W
    nullptr,                 // 33 X
    nullptr,                 // 34 Y
    nullptr,                 // 35 Z
};

void applyEffect(const std::array<EffectAction, effectCount>& actions, CellContext& e) {
    if (e.cell.effect >= effectCount) return;
    if (EffectAction action = actions[e.cell.effect]) action(e);
}

// The envelope steps and the fadeout that every tick runs while the key is released.
void stepEnvelopes(Channel& c, const Instrument& in) {
    if ((in.volumeType & 1) && !c.volumeEnvelopeDone) stepEnvelope(c, in, Envelope::volume);
    if ((in.panningType & 1) && !c.panningEnvelopeDone) stepEnvelope(c, in, Envelope::panning);
    if (c.keyOff) fadeOut(c, in);
}

}  // namespace

void applyVolumeColumnRow(Channel& channel, uint8_t volume) {
    if (VolumeAction action = columnRowActions[volume >> 4]) action(channel, volume);
}

void applyVolumeColumnTick(Channel& channel, uint8_t volume) {
    if (VolumeAction action = columnTickActions[volume >> 4]) action(channel, volume);
}

void setTempo(Module* module, int bpm) {
    // Below 32 the tempo cannot be set by the song itself; a header value there (0 above all)
    // would stretch or break the tick length.
    bpm = std::max(bpm, 32);
    module->bpm = bpm;
    // Only t is rounded to single precision: a float quotient would give one frame less or
    // more at tempos such as 49, 75 or 225.
    const float t = static_cast<float>(bpm * 2) / 5.0f;
    const double frames = outputRate * (1000.0 / t) / 1000.0;
    module->samplesPerTick = std::max(static_cast<int32_t>(frames), 1);
}

void processRow(Module* module) {
    Module& m = *module;
    m.nextOrder = -1;
    m.nextRow = -1;
    pendingLoopRow = -1;
    rowHasJump = false;
    const Pattern* pattern = patternAt(m, m.orderPosition);
    for (int channel = 0; channel < activeChannels(m); ++channel) {
        const PatternCell& cell = cellAt(m, pattern, m.row, channel);
        Channel& c = channels[channel];
        const bool portamento = cell.effect == 3 || cell.effect == 5;
        const bool hasNote = cell.note != 0 && cell.note != 255;
        if (cell.instrument != 0 && !portamento) c.instrument = cell.instrument - 1;
        if (hasNote && !portamento) c.note = cell.note - 1;
        const InstrumentAndSample found = lookUp(m, c);
        const Instrument& in = *found.instrument;
        Sample& sample = *found.sample;
        CellContext e{m, c, cell, in, sample, c.volume, c.period, c.panning};

        // The last tremolo offset stays in the volume once the tremolo ends.
        if (c.lastEffect == 7 && cell.effect != 7) c.volume += c.volumeOffset;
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
        if (cell.note == 255 || cell.effect == 20) c.keyOff = 1;
        // A note without volume envelope is cut at key-off.
        if (!(in.volumeType & 1) && c.keyOff) c.volumeEnvelopeLevel = 0;
        stepEnvelopes(c, in);
        applyEffect(rowActions, e);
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
        applyEffect(tickActions, e);
        autoVibrato(c, in);
        updateVoice(c, &sample, m);
    }
}

void playTick(Module* module) {
    Module& m = *module;
    if (m.tick != 0) {
        processTick(module);
    } else {
        if (m.nextOrder >= 0) m.orderPosition = m.nextOrder;
        if (m.nextRow >= 0) m.row = m.nextRow;
        // A break or loop into a row the pattern does not have lands on its first row.
        if (m.row >= rowsAt(m, m.orderPosition)) m.row = 0;
        processRow(module);
        if (m.nextRow == -1) {
            int next = pendingLoopRow >= 0 ? pendingLoopRow : m.row + 1;
            if (next >= rowsAt(m, m.orderPosition)) {
                m.nextOrder = m.orderPosition + 1 < songEnd(m) ? m.orderPosition + 1 : restartOrder(m);
                next = 0;
            }
            m.nextRow = next;
        }
    }
    m.tick += 1;
    // Speed 0 behaves as 1: every tick starts a row.
    if (m.tick >= std::max(m.speed, 1) + m.patternDelayTicks) {
        m.patternDelayTicks = 0;
        m.tick = 0;
    }
}
