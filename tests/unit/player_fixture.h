// Plays small songs described as XmSong records for the player tests: the song is written as
// an XM file, loaded by the engine's loader and reset the way rendering starts it (cleared
// voices, cleared channels bound to voices 0 ... channelCount - 1). Tests step it tick by tick.
#pragma once

#include "music/block_renderer.h"
#include "music/engine.h"
#include "music/records.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "tools/common/xm_writer.h"

#include <stdexcept>
#include <vector>

namespace zx {

class SongPlayer {
public:
    explicit SongPlayer(const XmSong& song) {
        const std::vector<uint8_t> file = writeXm(song);
        module_ = loadModuleBytes(file.data(), file.size());
        if (module_ == nullptr) throw std::runtime_error("the fixture song does not load");
        restart();
        latest_ = this;
    }
    ~SongPlayer() {
        if (latest_ == this) latest_ = nullptr;
        freeModule(module_);
    }
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;

    // Back to the start of the song.
    void restart() { startSong(engine_, module_); }

    // The player created last: tests that play one song at a time read its channels.
    static SongPlayer& latest() { return *latest_; }

    Module& module() { return *module_; }
    Engine& engine() { return engine_; }
    PlayState& player() { return engine_.player; }
    Channel& channel(int c) { return engine_.player.channels[c]; }
    Instrument& instrument(int number) { return module_->instruments[number - 1]; }
    const Sample& sample(int instrumentNumber, int slot) { return *instrument(instrumentNumber).samples[slot]; }
    // The loaded cells, for cases the loader would not produce.
    PatternCell* cells(int pattern) { return const_cast<PatternCell*>(module_->patterns[pattern].cells); }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) playTick(engine_);
    }
    // Plays every tick of the current row; returns how many there were.
    int row() {
        int n = 0;
        do {
            playTick(engine_);
            ++n;
        } while (engine_.player.tick != 0);
        return n;
    }
    void rows(int n) {
        for (int i = 0; i < n; ++i) row();
    }

private:
    Module* module_ = nullptr;
    Engine engine_;
    static inline SongPlayer* latest_ = nullptr;
};

// A song of one instrument (one looped sample of volume 40) and the given patterns, played in
// order.
inline XmSong testSong(int channels, std::vector<XmPattern> patterns, bool linear = true) {
    XmSong song;
    song.channels = channels;
    song.flags = linear ? 1 : 0;
    song.patterns = std::move(patterns);
    for (size_t p = 0; p < song.patterns.size(); ++p) song.orders.push_back(static_cast<uint8_t>(p));
    XmInstrument in;
    XmSample s;
    s.frames.assign(4096, 1000);
    s.loopType = fileLoopForward;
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

}  // namespace zx
