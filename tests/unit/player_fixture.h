// Plays small songs described as XmSong records for the player tests: the Module is built in
// memory (as the loader would build it) and started the way playback starts it, with cleared
// channels bound to voices 0 ... 31 and all voices cleared.
#pragma once

#include "music/music.h"
#include "music/player.h"
#include "tools/common/xm_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

class SongPlayer {
public:
    explicit SongPlayer(const XmSong& song) {
        Module& m = module_;
        m.channelCount = static_cast<int16_t>(song.channels);
        m.songLength = static_cast<int16_t>(song.orders.size());
        m.restartPosition = static_cast<int16_t>(song.restartPosition);
        m.flags = song.flags;
        m.defaultSpeed = static_cast<int16_t>(song.speed);
        m.defaultBpm = static_cast<int16_t>(song.bpm);
        std::copy(song.orders.begin(), song.orders.end(), m.orderTable);
        for (uint8_t order : song.orders) m.usedPatterns = std::max<int32_t>(m.usedPatterns, order + 1);
        m.patternCount = std::max<int32_t>(m.usedPatterns, static_cast<int32_t>(song.patterns.size()));

        cells_.resize(m.patternCount);
        patterns_.resize(m.patternCount);
        for (int p = 0; p < m.patternCount; ++p) {
            const bool stored = p < static_cast<int>(song.patterns.size());
            const int rows = stored ? song.patterns[p].rows : 64;
            std::vector<PatternCell>& cells = cells_[p];
            cells.resize(static_cast<size_t>(rows) * song.channels);
            for (size_t i = 0; stored && i < cells.size() && i < song.patterns[p].cells.size(); ++i) {
                const XmCell& c = song.patterns[p].cells[i];
                cells[i] = {c.note == 97 ? uint8_t(255) : c.note, c.instrument, c.volume, c.effect, c.parameter};
            }
            patterns_[p] = {rows, cells.empty() ? nullptr : cells.data()};
        }
        m.patterns = patterns_.data();

        instruments_.resize(song.instruments.size());
        for (size_t i = 0; i < song.instruments.size(); ++i) buildInstrument(instruments_[i], song.instruments[i]);
        m.instrumentCount = static_cast<int16_t>(instruments_.size());
        m.instruments = instruments_.data();
        m.initialGlobalVolume = 64;
        m.tickRoutine = playTick;
        restart();
    }

    // Back to the start of the song, as playback starts it.
    void restart() {
        Module& m = module_;
        m.globalVolume = m.initialGlobalVolume;
        m.speed = m.defaultSpeed;
        m.row = 0;
        m.orderPosition = 0;
        m.nextOrder = m.nextRow = -1;
        m.samplesLeftInTick = 0;
        m.tick = 0;
        m.patternDelayTicks = 0;
        setTempo(&m, m.defaultBpm);
        std::memset(channels, 0, sizeof channels);
        std::memset(voices, 0, sizeof voices);
        for (int v = 0; v < voiceCount; ++v) {
            voices[v].index = v;
            voices[v].stepInt = 1;
        }
        for (int c = 0; c < maxChannels; ++c) channels[c].voice = &voices[c];
    }

    Module& module() { return module_; }
    Instrument& instrument(int number) { return instruments_.at(number - 1); }
    Sample& sample(int instrumentNumber, int slot) { return *instrument(instrumentNumber).samples[slot]; }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) module_.tickRoutine(&module_);
    }
    // Plays every tick of the current row; returns how many there were.
    int row() {
        int n = 0;
        do {
            module_.tickRoutine(&module_);
            ++n;
        } while (module_.tick != 0);
        return n;
    }
    void rows(int n) {
        for (int i = 0; i < n; ++i) row();
    }

private:
    static void copyEnvelope(const XmEnvelope& from, EnvelopePoint* points, uint8_t& count, uint8_t& sustain,
                             uint8_t& loopStart, uint8_t& loopEnd, uint8_t& type) {
        for (size_t i = 0; i < from.points.size() && i < 20; ++i)
            points[i] = {from.points[i].first, from.points[i].second};
        count = static_cast<uint8_t>(from.pointCount >= 0 ? from.pointCount : static_cast<int>(from.points.size()));
        sustain = from.sustain;
        loopStart = from.loopStart;
        loopEnd = from.loopEnd;
        type = static_cast<uint8_t>((from.on ? 1 : 0) | (from.sustainOn ? 2 : 0) | (from.loopOn ? 4 : 0));
    }

    void buildInstrument(Instrument& in, const XmInstrument& from) {
        in.sampleCount = static_cast<int32_t>(from.samples.size());
        std::copy(from.keymap.begin(), from.keymap.end(), in.keymap);
        copyEnvelope(from.volumeEnvelope, in.volumeEnvelope, in.volumePointCount, in.volumeSustain,
                     in.volumeLoopStart, in.volumeLoopEnd, in.volumeType);
        copyEnvelope(from.panningEnvelope, in.panningEnvelope, in.panningPointCount, in.panningSustain,
                     in.panningLoopStart, in.panningLoopEnd, in.panningType);
        in.vibratoType = from.vibratoType;
        in.vibratoSweep = from.vibratoSweep;
        in.vibratoDepth = from.vibratoDepth;
        in.vibratoRate = from.vibratoRate;
        in.fadeout = static_cast<uint16_t>(from.fadeout * 2);
        for (int slot = 0; slot < 16; ++slot) in.samples[slot] = &emptySample;
        for (size_t s = 0; s < from.samples.size() && s < 16; ++s) in.samples[s] = buildSample(from.samples[s]);
    }

    Sample* buildSample(const XmSample& from) {
        auto sample = std::make_unique<Sample>();
        Sample& s = *sample;
        s.length = static_cast<uint32_t>(from.frames.size());
        s.volume = from.volume;
        s.finetune = from.finetune;
        s.panning = from.panning;
        s.relativeNote = from.relativeNote;
        s.loopType = from.loopType == 1 ? 2 : from.loopType == 2 ? 4 : 1;
        s.loopStart = from.loopStart;
        s.loopLength = from.loopLength;
        if (s.loopType == 1 || s.loopLength == 0) {
            s.loopType = 1;
            s.loopStart = 0;
            s.loopLength = s.length;
        }
        if (s.length != 0) {
            data_.emplace_back(from.frames);
            data_.back().resize(s.length + 8);
            s.data = data_.back().data();
        }
        samples_.push_back(std::move(sample));
        return &s;
    }

    Module module_{};
    std::vector<std::vector<PatternCell>> cells_;
    std::vector<Pattern> patterns_;
    std::vector<Instrument> instruments_;
    std::vector<std::unique_ptr<Sample>> samples_;
    std::vector<std::vector<int16_t>> data_;
};

// A song of one instrument (one looped sample of the given volume) and the given patterns,
// played in order.
inline XmSong testSong(int channels, std::vector<XmPattern> patterns, bool linear = true) {
    XmSong song;
    song.channels = channels;
    song.flags = linear ? 1 : 0;
    song.patterns = std::move(patterns);
    for (size_t p = 0; p < song.patterns.size(); ++p) song.orders.push_back(static_cast<uint8_t>(p));
    XmInstrument in;
    XmSample s;
    s.frames.assign(4096, 1000);
    s.loopType = 1;
    s.loopLength = 4096;
    s.volume = 40;
    in.samples.push_back(s);
    song.instruments.push_back(in);
    return song;
}

// A pattern of the given rows with cells set at (row, channel).
struct CellAt {
    int row;
    int channel;
    XmCell cell;
};
inline XmPattern testPattern(int rows, int channels, std::initializer_list<CellAt> cells) {
    XmPattern p;
    p.rows = rows;
    p.cells.resize(static_cast<size_t>(rows) * channels);
    for (const CellAt& c : cells) p.cells[static_cast<size_t>(c.row) * channels + c.channel] = c.cell;
    return p;
}
