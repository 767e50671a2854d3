// zarnex-xm play: the song on the sound device through the engine's wave output (its ring and
// mixing thread, as in the show). The live line shows what is heard, not what is being rendered
// two seconds ahead: a copy of the engine, taken where playback (re)starts, plays the same
// ticks without mixing and notes where each row starts, in frames from that start. Moving to
// another order stops the mixing thread, seeks the engine there and starts playback again from
// there, so the move is heard at once.
#include "tools/xm/xm_play.h"

#include "base/platform.h"
#include "music/block_renderer.h"
#include "music/player.h"
#include "music/wave_output.h"
#include "tools/xm/terminal.h"
#include "tools/xm/xm_song.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int bytesPerFrame = 4;

// Where a row starts: in frames since playback (re)started, and in frames into the pass.
struct HeardRow {
    int64_t frame = 0;
    int64_t songFrame = 0;
    int order = 0;
    int row = 0;
};

// The playback's ticks played ahead without mixing, from where playback (re)started.
struct Lookahead {
    Engine engine;
    std::vector<HeardRow> rows;
    int64_t frames = 0;     // frames scanned
    int64_t songFrame = 0;  // frames into the pass there
    int64_t passEnd = -1;   // frames where the next pass begins; -1 not reached yet
};

// Song frame where each order is first entered in a pass from the start; -1 never.
using OrderStarts = std::array<int64_t, orderTableSize>;

void restartLookahead(Lookahead& ahead, const Engine& engine, int64_t songFrame) {
    ahead.engine = engine;
    ahead.rows.clear();
    ahead.frames = 0;
    ahead.songFrame = songFrame;
    ahead.passEnd = -1;
}

// Plays ticks until frames are scanned; a pass that ends starts the song frames again where
// its next order starts.
void scanAhead(Lookahead& ahead, int64_t frames, OrderStarts& orderStart, bool noteStarts) {
    Engine& e = ahead.engine;
    while (ahead.frames < frames) {
        const bool rowStarts = e.player.tick == 0;
        playTick(e);
        const int order = e.player.orderPosition;
        const bool inTable = order >= 0 && order < orderTableSize;
        if (songPassEnded(e)) {
            if (ahead.passEnd < 0) ahead.passEnd = ahead.frames;
            ahead.songFrame = std::max<int64_t>(inTable ? orderStart[static_cast<size_t>(order)] : -1, 0);
            restartSongPass(e);
        }
        if (rowStarts) {
            if (noteStarts && inTable && orderStart[static_cast<size_t>(order)] < 0)
                orderStart[static_cast<size_t>(order)] = ahead.songFrame;
            ahead.rows.push_back({ahead.frames, ahead.songFrame, order, e.player.row});
        }
        const int64_t n = std::max(e.player.samplesPerTick, 1);
        ahead.frames += n;
        ahead.songFrame += n;
    }
}

// One pass from the start without mixing: its length (-1 when it does not end within the
// longest pass), and where each order starts.
int64_t scanPass(const Engine& start, OrderStarts& orderStart) {
    orderStart.fill(-1);
    Lookahead ahead;
    restartLookahead(ahead, start, 0);
    const int64_t limit = static_cast<int64_t>(longestPass * rate);
    while (ahead.passEnd < 0 && ahead.frames < limit) scanAhead(ahead, ahead.frames + rate, orderStart, true);
    return ahead.passEnd;
}

HeardRow heardRow(const Lookahead& ahead, int64_t frame) {
    const auto after = std::upper_bound(ahead.rows.begin(), ahead.rows.end(), frame,
                                        [](int64_t f, const HeardRow& r) { return f < r.frame; });
    return after == ahead.rows.begin() ? HeardRow{} : *(after - 1);
}

std::string clock(int64_t frames) {
    const int64_t seconds = frames / rate;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::string statusLine(const std::string& title, const Module& m, const HeardRow& heard, int64_t frame,
                       int64_t passFrames, bool paused) {
    const int pattern = heard.order >= 0 && heard.order < 256 ? m.orderTable[heard.order] : 0;
    const int rows = pattern < m.patternCount ? m.patterns[pattern].rows : 0;
    const int64_t songFrame = heard.songFrame + (frame - heard.frame);
    char position[96];
    std::snprintf(position, sizeof position, "order %d/%d  pattern %d  row %d/%d  ", heard.order, m.songLength,
                  pattern, heard.row, rows);
    std::string line = (title.empty() ? "(untitled)" : title) + "  " + position + clock(songFrame);
    if (passFrames > 0) {
        constexpr int barWidth = 20;
        const int filled = static_cast<int>(std::clamp<int64_t>(songFrame * barWidth / passFrames, 0, barWidth));
        line += " / " + clock(passFrames) + "  [" + std::string(filled, '#') + std::string(barWidth - filled, '-') +
                "]";
    }
    if (paused) line += "  paused";
    return line;
}

}  // namespace

int play(const std::string& path, int argc, char** argv) {
    bool loop = false;
    double seconds = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--loop") {
            loop = true;
        } else if (option == "--seconds" && i + 1 < argc && parseSeconds(argv[i + 1], seconds)) {
            ++i;
        } else {
            std::fprintf(stderr, "zarnex-xm: bad option or value: %s\n", option.c_str());
            return 2;
        }
    }
    Song song;
    if (!load(path, song)) return 1;
    Module* module = song.module;
    if (!openOutput(rate)) {
        std::fprintf(stderr, "zarnex-xm: no sound device could be opened for 44.1 kHz 16-bit stereo output\n");
        return 1;
    }
    Engine engine;
    startSong(engine, module, rate);
    OrderStarts orderStart;
    const int64_t passFrames = scanPass(engine, orderStart);
    const std::string title = songTitle(song);

    Lookahead ahead;
    restartLookahead(ahead, engine, 0);
    startPlayback(engine);
    Terminal terminal;
    const int64_t limit = seconds > 0 ? static_cast<int64_t>(seconds * rate + 0.5) : -1;
    int64_t heardBefore = 0;  // frames heard before the last restart
    int64_t heard = 0;        // since the last restart
    uint32_t lastBytes = 0;
    bool paused = false;
    int result = 0;
    for (bool done = false; !done;) {
        const uint32_t bytes = waveDevicePosition();
        heard += (bytes - lastBytes) / bytesPerFrame;  // unsigned: survives the counter's wrap
        lastBytes = bytes;
        // The device plays at most the ring (two seconds) ahead of what was heard.
        scanAhead(ahead, heard + 4 * rate, orderStart, false);
        if (limit >= 0 ? heardBefore + heard >= limit : !loop && ahead.passEnd >= 0 && heard >= ahead.passEnd) break;
        const HeardRow now = heardRow(ahead, heard);
        for (Key key : terminal.keys()) {
            if (key == Key::quit || key == Key::interrupt) {
                result = key == Key::interrupt ? 130 : 0;
                done = true;
            } else if (key == Key::space) {
                paused = !paused;
                pauseOutput(paused);
            } else {
                const int order =
                    std::clamp(now.order + (key == Key::right ? 1 : -1), 0, std::max(module->songLength - 1, 0));
                pauseOutput(true);
                stopPlayback();
                seekOrder(engine, order);
                restartLookahead(ahead, engine, std::max<int64_t>(orderStart[static_cast<size_t>(order)], 0));
                heardBefore += heard;
                heard = 0;
                lastBytes = 0;
                startPlayback(engine);
                if (paused) pauseOutput(true);
                break;
            }
        }
        terminal.showLine(statusLine(title, *module, heardRow(ahead, heard), heard, passFrames, paused));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stopPlayback();
    closeOutput();
    return result;
}
