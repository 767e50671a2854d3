// zarnex-xm play: the song on the sound device through the engine's wave output (its ring and
// mixing thread, as in the show). A tick routine put in front of the player notes where each
// row starts, in frames handed to the device, so the live line shows what is heard, not what is
// being rendered two seconds ahead. Moving to another order stops the mixing thread, sets the
// song position and starts playback again from there, so the move is heard at once.
#include "tools/xm/xm_play.h"

#include "base/platform.h"
#include "music/wave_output.h"
#include "tools/xm/terminal.h"
#include "tools/xm/xm_song.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int bytesPerFrame = 4;

// Where a row starts: in frames handed to the device since playback (re)started, and in frames
// into the pass.
struct RowMark {
    std::atomic<int64_t> frame{0};
    std::atomic<int64_t> songFrame{0};
    std::atomic<int32_t> order{0};
    std::atomic<int32_t> row{0};
};

struct HeardRow {
    int64_t frame = 0;
    int64_t songFrame = 0;
    int order = 0;
    int row = 0;
};

// Written by whichever thread renders (the engine's rule: the main thread before the mixing
// thread starts and after it ends); the marks and the pass end are also read by the main
// thread while the mixing thread writes them, hence atomic.
struct Tracker {
    TickRoutine playerTick = nullptr;
    bool scanning = false;
    int64_t frames = 0;
    int64_t songFrame = 0;
    std::array<bool, 256> played{};
    std::array<int64_t, 256> orderStart{};  // song frame where an order is first entered; -1 never
    std::atomic<int64_t> passEnd{-1};       // device frame where the next pass begins; -1 not rendered yet
    // Two seconds ahead hold a few hundred rows at most (a row is at least one tick of ~10 ms).
    std::array<RowMark, 2048> marks;
    std::atomic<uint64_t> markTotal{0};
};
Tracker tracker;

void trackTick(Module* m) {
    const bool rowStarts = m->tick == 0;
    if (rowStarts) {
        // The same test as a pass watcher's: entering an order already played begins a new pass.
        const int next = m->flow.nextOrder >= 0 ? m->flow.nextOrder : m->orderPosition;
        if (m->flow.nextOrder >= 0 && (next >= 256 || tracker.played[static_cast<size_t>(next)])) {
            if (tracker.passEnd < 0) tracker.passEnd = tracker.frames;
            tracker.played.fill(false);
            const int64_t start = next < 256 ? tracker.orderStart[static_cast<size_t>(next)] : -1;
            tracker.songFrame = std::max<int64_t>(start, 0);
        }
        if (next >= 0 && next < 256) {
            tracker.played[static_cast<size_t>(next)] = true;
            int64_t& start = tracker.orderStart[static_cast<size_t>(next)];
            if (tracker.scanning && start < 0) start = tracker.songFrame;
        }
    }
    tracker.playerTick(m);
    if (rowStarts && !tracker.scanning) {
        const uint64_t k = tracker.markTotal.load(std::memory_order_relaxed);
        RowMark& mark = tracker.marks[k % tracker.marks.size()];
        mark.frame = tracker.frames;
        mark.songFrame = tracker.songFrame;
        mark.order = m->orderPosition;
        mark.row = m->row;
        tracker.markTotal.store(k + 1, std::memory_order_release);
    }
    const int64_t n = std::max(m->samplesPerTick, 1);
    tracker.frames += n;
    tracker.songFrame += n;
}

// Playback (re)starts at device frame 0 with the song at songFrame; the orders before firstOrder
// count as played, so the pass ends where the order list comes round.
void restartTracker(int64_t songFrame, int firstOrder) {
    tracker.frames = 0;
    tracker.songFrame = songFrame;
    tracker.played.fill(false);
    std::fill_n(tracker.played.begin(), std::clamp(firstOrder, 0, 256), true);
    tracker.passEnd = -1;
    tracker.markTotal = 0;
}

// Plays the ticks of one pass without mixing: its length, and where each order starts.
int64_t scanPass(Module* module) {
    tracker.scanning = true;
    tracker.orderStart.fill(-1);
    restartTracker(0, 0);
    beginRendering(module);
    const int64_t limit = static_cast<int64_t>(longestPass * rate);
    while (tracker.passEnd < 0 && tracker.frames < limit) module->tickRoutine(module);
    tracker.scanning = false;
    configureOutput(rate);  // silences the voices the scan left sounding
    return tracker.passEnd;
}

HeardRow heardRow(int64_t frame) {
    const uint64_t total = tracker.markTotal.load(std::memory_order_acquire);
    // Looks back at most half the marks: the mixing thread writes ahead of what is heard.
    const uint64_t oldest = total > tracker.marks.size() / 2 ? total - tracker.marks.size() / 2 : 0;
    for (uint64_t k = total; k > oldest; --k) {
        const RowMark& mark = tracker.marks[(k - 1) % tracker.marks.size()];
        if (mark.frame <= frame) return {mark.frame, mark.songFrame, mark.order, mark.row};
    }
    return {};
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
    tracker.playerTick = module->tickRoutine;
    module->tickRoutine = trackTick;
    const int64_t passFrames = scanPass(module);
    const std::string title = songTitle(song);

    restartTracker(0, 0);
    startPlayback(module);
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
        const int64_t passEnd = tracker.passEnd;
        if (limit >= 0 ? heardBefore + heard >= limit : !loop && passEnd >= 0 && heard >= passEnd) break;
        const HeardRow now = heardRow(heard);
        for (Key key : terminal.keys()) {
            if (key == Key::quit || key == Key::interrupt) {
                result = key == Key::interrupt ? 130 : 0;
                done = true;
            } else if (key == Key::space) {
                paused = !paused;
                pauseOutput(paused);
            } else {
                const int order = std::clamp(now.order + (key == Key::right ? 1 : -1), 0, std::max(module->songLength - 1, 0));
                pauseOutput(true);
                stopPlayback(module);
                // The next tick starts the order's first row.
                module->flow.nextOrder = order;
                module->flow.nextRow = 0;
                module->flow.pendingLoopRow = -1;
                module->tick = 0;
                module->patternDelayTicks = 0;
                module->samplesLeftInTick = 0;
                restartTracker(std::max<int64_t>(tracker.orderStart[static_cast<size_t>(order)], 0), order);
                heardBefore += heard;
                heard = 0;
                lastBytes = 0;
                startPlaybackHere(module);
                if (paused) pauseOutput(true);
                break;
            }
        }
        terminal.showLine(statusLine(title, *module, heardRow(heard), heard, passFrames, paused));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stopPlayback(module);
    closeOutput();
    return result;
}
