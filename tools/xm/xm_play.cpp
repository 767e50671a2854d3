// zarnex-xm play: a song on the sound device through the show's own wave output (its ring and
// mixing thread), with a live line in the terminal and keys to pause, move between orders and
// quit. The live line shows what is heard, not what is being rendered two seconds ahead: a
// second player of the same song follows the device, rendering without output up to the frames
// heard, and reports where it stands. Moving to another order stops the mixing thread, seeks both
// players there and starts playback again, so the move is heard at once.
#include "tools/xm/xm_play.h"

#include "base/platform.h"
#include "playback/wave_output.h"
#include "tools/xm/terminal.h"
#include "tools/xm/xm_song.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int bytesPerFrame = 4;

struct Players {
    zx_player* heard = nullptr;  // fills the ring
    zx_player* shown = nullptr;  // follows the device for the live line
    Players() = default;
    Players(const Players&) = delete;
    Players& operator=(const Players&) = delete;
    ~Players() {
        zx_player_free(heard);
        zx_player_free(shown);
    }
};

void renderHeard(void* player, int16_t* destination, int32_t frames) {
    zx_player_render_s16(static_cast<zx_player*>(player), destination, static_cast<size_t>(frames), nullptr);
}

// Renders the follower without keeping its output until it has rendered frames in all.
void follow(zx_player* player, int64_t frames, int64_t& followed) {
    static std::vector<int16_t> scratch(2 * defaultRate);
    while (followed < frames && !zx_player_ended(player)) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(frames - followed, defaultRate));
        zx_player_render_s16(player, scratch.data(), n, nullptr);
        followed += static_cast<int64_t>(n);
    }
}

std::string clock(int64_t frames) {
    const int64_t seconds = frames / defaultRate;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::string statusLine(const Song& song, const zx_position& at, int64_t passFrames) {
    const int rows = std::max(zx_song_pattern_rows(song.song, at.pattern), 0);
    char position[96];
    std::snprintf(position, sizeof position, "order %d/%d  pattern %d  row %d/%d  ", at.order, song.info.orders,
                  at.pattern, at.row, rows);
    const std::string title = song.info.title;
    std::string line = (title.empty() ? "(untitled)" : title) + "  " + position + clock(at.frame);
    if (passFrames > 0) {
        constexpr int barWidth = 20;
        const int filled = static_cast<int>(std::clamp<int64_t>(at.frame * barWidth / passFrames, 0, barWidth));
        line +=
            " / " + clock(passFrames) + "  [" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "]";
    }
    return line;
}

// A character a channel for the level it added over the last 20 ms, from silence to full scale;
// muted or idle channels show a dot.
std::string levelsLine(const Song& song, const zx_player* player) {
    static const char steps[] = " _-=+*#%@";
    std::string line = "  [";
    for (int c = 0; c < song.info.channels; ++c) {
        zx_channel_state state{};
        zx_player_channel_state(player, c, &state);
        const float level = std::max(state.level_left, state.level_right);
        const int step = std::clamp(static_cast<int>(std::sqrt(level) * 8.0f + 0.999f), 0, 8);
        line += state.active ? steps[step] : '.';
    }
    return line + "]";
}

}  // namespace

int play(const std::string& path, int argc, char** argv) {
    bool loop = false;
    bool wholeTicks = false;
    double seconds = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--loop") {
            loop = true;
        } else if (option == "--whole-ticks") {
            wholeTicks = true;
        } else if (option == "--seconds" && i + 1 < argc && parseSeconds(argv[i + 1], seconds)) {
            ++i;
        } else {
            std::fprintf(stderr, "zarnex-xm: bad option or value: %s\n", option.c_str());
            return 2;
        }
    }
    Song song;
    if (!load(path, song)) return 1;
    WaveOutput output;
    if (!openOutput(output, defaultRate)) {
        std::fprintf(stderr, "zarnex-xm: no sound device could be opened for 44.1 kHz 16-bit stereo output\n");
        return 1;
    }
    Players players;
    if (zx_player_new(song.song, defaultRate, &players.heard) != ZX_OK ||
        zx_player_new(song.song, defaultRate, &players.shown) != ZX_OK) {
        std::fprintf(stderr, "zarnex-xm: out of memory\n");
        closeOutput(output);
        return 1;
    }
    for (zx_player* player : {players.heard, players.shown}) zx_player_set_timing(player, timingOption(wholeTicks));
    // The heard player never ends: its ring keeps playing until the last frame of the pass is heard.
    zx_player_set_passes(players.heard, ZX_FOREVER);
    zx_player_set_passes(players.shown, loop || seconds > 0 ? ZX_FOREVER : 1);
    const int64_t passLength = passFrames(song, defaultRate, timingOption(wholeTicks));

    startRing(output, BlockSource{renderHeard, players.heard});
    Terminal terminal;
    const int64_t limit = seconds > 0 ? static_cast<int64_t>(seconds * defaultRate + 0.5) : -1;
    int64_t heardBefore = 0;  // frames heard before the last restart
    int64_t heard = 0;        // since the last restart
    int64_t followed = 0;     // frames the follower rendered since the last restart
    uint32_t lastBytes = 0;
    bool paused = false;
    int result = 0;
    for (bool done = false; !done;) {
        const uint32_t bytes = outputPosition(output);
        heard += (bytes - lastBytes) / bytesPerFrame;  // unsigned: survives the counter's wrap
        lastBytes = bytes;
        follow(players.shown, heard, followed);
        if (limit >= 0 ? heardBefore + heard >= limit : zx_player_ended(players.shown) == 1) break;
        zx_position now{};
        zx_player_position(players.shown, &now);
        for (Key key : terminal.keys()) {
            if (key == Key::quit || key == Key::interrupt) {
                result = key == Key::interrupt ? 130 : 0;
                done = true;
            } else if (key == Key::space) {
                paused = !paused;
                pauseOutput(output, paused);
            } else {
                const int order = std::clamp(now.order + (key == Key::right ? 1 : -1), 0, song.info.orders - 1);
                pauseOutput(output, true);
                stopRing(output);
                zx_player_seek_order(players.heard, order);
                zx_player_seek_order(players.shown, order);
                heardBefore += heard;
                heard = 0;
                followed = 0;
                lastBytes = 0;
                startRing(output, BlockSource{renderHeard, players.heard});
                if (paused) pauseOutput(output, true);
                break;
            }
        }
        zx_player_position(players.shown, &now);
        terminal.showLine(statusLine(song, now, passLength) + levelsLine(song, players.shown) +
                          (paused ? "  paused" : ""));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stopRing(output);
    closeOutput(output);
    return result;
}
