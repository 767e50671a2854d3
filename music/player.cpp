// The pattern player: the song's row and tick sequence through the order list, the song's
// reset to its start, the watch on its first pass, and each channel's work per tick (the
// effects themselves are in effects.cpp, the volume column in volume_column.cpp).
#include "music/player.h"

#include "music/channel.h"
#include "music/effects.h"
#include "music/envelope.h"
#include "music/modulators.h"
#include "music/periods.h"
#include "music/song_flow.h"
#include "music/voice_update.h"
#include "music/volume_column.h"
#include "music/xm_codes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zx {

namespace {

// The pattern at an order position, or null when there is nothing that may be read: a position
// outside the order table, a pattern number beyond the allocated ones or a pattern without rows.
const Pattern* patternAt(const Module& m, int order) {
    if (order < 0 || order >= orderTableSize || m.patterns == nullptr) return nullptr;
    const int number = m.orderTable[order];
    if (number >= m.patternCount) return nullptr;
    const Pattern& p = m.patterns[number];
    return p.rows > 0 ? &p : nullptr;
}

int rowsAt(const Module& m, int order) {
    const Pattern* p = patternAt(m, order);
    return p ? p->rows : 0;
}

const PatternCell& cellAt(const Module& m, const Pattern* p, int row, int channel) {
    static const PatternCell emptyCell{};
    if (p == nullptr || p->cells == nullptr || row < 0 || row >= p->rows) return emptyCell;
    return p->cells[row * m.channelCount + channel];
}

int activeChannels(const Module& m) { return std::clamp<int>(m.channelCount, 0, maxChannels); }

// Where the song goes on after its last order position; a restart outside the song starts over.
int restartOrder(const Module& m) {
    return m.restartPosition >= 0 && m.restartPosition < songEnd(m) ? m.restartPosition : 0;
}

struct InstrumentAndSample {
    const Instrument* instrument;
    const Sample* sample;
    int16_t* finetuneChange;  // null for the empty sample
};

// The channel's current instrument and the sample its note maps to. Anything that cannot be
// resolved (no such instrument, an unmapped key, an empty slot) plays the empty sample.
InstrumentAndSample lookUp(PlayState& p, const Module& m, const Channel& c) {
    if (c.instrument >= m.instrumentCount || m.instruments == nullptr)
        return {&m.emptyInstrument, &emptySample, nullptr};
    const Instrument& in = m.instruments[c.instrument];
    if (c.note >= noteCount) return {&in, &emptySample, nullptr};
    const int slot = in.keymap[c.note];
    if (slot >= std::min<int>(in.sampleCount, sampleSlots) || in.samples[slot] == nullptr ||
        in.samples[slot] == &emptySample)
        return {&in, &emptySample, nullptr};
    return {&in, in.samples[slot], &p.finetuneChanges[c.instrument][slot]};
}

// Runs work on every channel the player drives, with its cell in the row being played.
template <typename Work>
void forEachCell(Engine& engine, Work work) {
    PlayState& p = engine.player;
    const Module& m = *engine.song;
    const Pattern* pattern = patternAt(m, p.orderPosition);
    for (int channel = 0; channel < activeChannels(m); ++channel)
        work(p.channels[channel], cellAt(m, pattern, p.row, channel));
}

// Looks up what the channel plays and runs work with the effects' context for it.
template <typename Work>
void withContext(Engine& engine, Channel& c, const PatternCell& cell, Work work) {
    const InstrumentAndSample found = lookUp(engine.player, *engine.song, c);
    int16_t ignoredChange = 0;  // of the empty sample, which keeps none
    int16_t& finetuneChange = found.finetuneChange ? *found.finetuneChange : ignoredChange;
    CellContext e{engine, c, cell, *found.instrument, *found.sample, finetuneChange, c.volume, c.period, c.panning};
    work(e);
}

void fadeOut(Channel& c, const Instrument& in) {
    c.fadeLevel = std::max(c.fadeLevel - in.fadeout, 0);
    c.updateFlags |= flagVolume;
}

// The envelope steps and the fadeout that every tick runs while the key is released.
void stepEnvelopes(Channel& c, const Instrument& in) {
    if ((in.volumeEnvelope.type & envelopeOn) && !c.volumeEnvelope.done) {
        stepEnvelope(c.volumeEnvelope, in.volumeEnvelope, c.keyOff);
        c.updateFlags |= flagVolume;
    }
    if ((in.panningEnvelope.type & envelopeOn) && !c.panningEnvelope.done) {
        stepEnvelope(c.panningEnvelope, in.panningEnvelope, c.keyOff);
        c.updateFlags |= flagPanning;
    }
    if (c.keyOff) fadeOut(c, in);
}

// The first pass ends at the first row start that enters an order already played. Order
// positions are bytes: the flow never names one outside the table.
void watchPass(PlayState& p) {
    SongPass& pass = p.pass;
    if (pass.endFrame >= 0) return;
    const bool moving = p.flow.nextOrder >= 0;
    bool& played = pass.played[static_cast<uint8_t>(moving ? p.flow.nextOrder : p.orderPosition)];
    if (moving && played) pass.endFrame = pass.frames;
    played = true;
}

void startPass(PlayState& p, int firstOrder) {
    for (int order = 0; order < orderTableSize; ++order) p.pass.played[static_cast<size_t>(order)] = order < firstOrder;
    p.pass.frames = 0;
    p.pass.endFrame = -1;
}

void processRow(Engine& engine) {
    engine.player.flow = RowFlow{-1, -1, -1, false};
    forEachCell(engine, [&engine](Channel& c, const PatternCell& cell) {
        const bool portamento = cell.effect == effectTonePortamento || cell.effect == effectTonePortamentoVolumeSlide;
        const bool hasNote = cell.note != 0 && cell.note != noteKeyOff;
        if (cell.instrument != 0 && !portamento) c.instrument = cell.instrument - 1;
        if (hasNote && !portamento) c.note = cell.note - 1;
        withContext(engine, c, cell, [&](CellContext& e) {
            const Instrument& in = e.instrument;
            const Sample& sample = e.sample;
            // The last tremolo offset stays in the volume once the tremolo ends.
            if (c.lastEffect == effectTremolo && cell.effect != effectTremolo) c.volume += c.volumeOffset;
            c.lastEffect = cell.effect;
            c.volumeOffset = 0;
            c.updateFlags = 0;
            if (hasNote) {
                c.playedNote = static_cast<uint8_t>(cell.note - 1 + sample.relativeNote);
                c.notePeriod = notePeriod(e.song(), c.playedNote, e.finetune());
                if (!portamento) c.period = c.notePeriod;
                c.updateFlags = flagTrigger;
            }
            c.periodOffset = 0;
            c.updateFlags |= flagFrequency | flagVolume;
            if (cell.instrument != 0) resetNote(c, sample);
            if (cell.volume != 0) applyVolumeColumnRow(c, cell.volume);
            if (cell.note == noteKeyOff || cell.effect == effectKeyOff) c.keyOff = 1;
            // A note without volume envelope is cut at key-off.
            if (!(in.volumeEnvelope.type & envelopeOn) && c.keyOff) c.volumeEnvelope.level = 0;
            stepEnvelopes(c, in);
            applyRowEffect(e);
            autoVibrato(c, in);
            updateVoice(engine, c, sample);
        });
    });
}

void processTick(Engine& engine) {
    forEachCell(engine, [&engine](Channel& c, const PatternCell& cell) {
        withContext(engine, c, cell, [&](CellContext& e) {
            c.volumeOffset = 0;
            c.periodOffset = 0;
            c.updateFlags = 0;
            stepEnvelopes(c, e.instrument);
            applyVolumeColumnTick(c, cell.volume);
            applyTickEffect(e);
            autoVibrato(c, e.instrument);
            updateVoice(engine, c, e.sample);
        });
    });
}

}  // namespace

void resetSong(Engine& engine) {
    PlayState& p = engine.player;
    const Module& m = *engine.song;
    p.globalVolume = m.initialGlobalVolume;
    p.globalVolumeSlideMemory = 0;
    p.speed = m.defaultSpeed;
    p.row = 0;
    p.orderPosition = 0;
    p.flow = RowFlow{-1, -1, -1, false};
    p.samplesLeftInTick = 0;
    p.tickClock = 0;
    p.tick = 0;
    p.patternDelayTicks = 0;
    setTempo(engine, m.defaultBpm);
    for (int c = 0; c < activeChannels(m); ++c) {
        p.channels[c] = Channel{};
        p.channels[c].voice = &engine.mixer.voices[c];
    }
    engine.mixer.channels = activeChannels(m);
    std::memset(p.finetuneChanges, 0, sizeof p.finetuneChanges);
    startPass(p, 0);
    p.pass.ticks = 0;
}

void seekOrder(Engine& engine, int order) {
    PlayState& p = engine.player;
    const Module& m = *engine.song;
    jumpToOrder(p, m, order);
    p.flow.pendingLoopRow = -1;
    p.tick = 0;
    p.patternDelayTicks = 0;
    p.samplesLeftInTick = 0;
    startPass(p, p.flow.nextOrder);
}

void restartSongPass(Engine& engine) {
    PlayState& p = engine.player;
    startPass(p, 0);
    p.pass.played[static_cast<uint8_t>(p.orderPosition)] = true;
}

void playTick(Engine& engine) {
    PlayState& p = engine.player;
    const Module& m = *engine.song;
    if (p.tick != 0) {
        processTick(engine);
    } else {
        watchPass(p);
        if (p.flow.nextOrder >= 0) p.orderPosition = p.flow.nextOrder;
        if (p.flow.nextRow >= 0) p.row = p.flow.nextRow;
        // A break or loop into a row the pattern does not have lands on its first row.
        if (p.row >= rowsAt(m, p.orderPosition)) p.row = 0;
        processRow(engine);
        if (p.flow.nextRow == -1) {
            int next = p.flow.pendingLoopRow >= 0 ? p.flow.pendingLoopRow : p.row + 1;
            if (next >= rowsAt(m, p.orderPosition)) {
                p.flow.nextOrder = orderAfter(m, p.orderPosition, restartOrder(m));
                next = 0;
            }
            p.flow.nextRow = next;
        }
    }
    p.tick += 1;
    // Speed 0 behaves as 1: every tick starts a row.
    if (p.tick >= std::max(p.speed, 1) + p.patternDelayTicks) {
        p.patternDelayTicks = 0;
        p.tick = 0;
    }
    if (p.exactTicks) {
        // Read after the tick, so a tempo change applies at once. A tick may have no frame here
        // (only a header tempo far above the effects' range is that short).
        p.tickClock += p.tickLength;
        p.tickFrames = static_cast<int32_t>(p.tickClock >> 32);
        p.tickClock &= 0xFFFFFFFF;
    } else {
        p.tickFrames = std::max(p.samplesPerTick, 1);
    }
    p.pass.frames += p.tickFrames;
    p.pass.ticks += 1;
}

bool songPassEnded(const Engine& engine) { return engine.player.pass.endFrame >= 0; }

int64_t songPassFrames(const Engine& engine) { return engine.player.pass.endFrame; }

}  // namespace zx
