// The engine's C interface: songs and players as opaque handles over the loader, the player and
// the mixer. A player mixes into the engine's float mix block on the block and tick grid the
// offline renderer uses, a segment (up to the next tick or the block's end) at a time, so its
// frames are the offline renderer's whatever the sizes asked for, and the 16-bit and the float
// output come from the same sums. A control that changes the mixing mid-segment takes the voices
// back to the segment's start (a copy kept of them), mixes them again up to the frame handed out
// last as a pass that goes on, and applies from the next frame.
#include "zarnex/xm.h"

#include "music/block_renderer.h"
#include "music/mixer.h"
#include "music/player.h"
#include "music/song_flow.h"
#include "music/xm_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace zx;

struct zx_song {
    Module* module = nullptr;
    LoadReport report;
    ~zx_song() { freeModule(module); }
};

namespace {

// A row start in the block being handed out.
struct RowMark {
    int32_t frame;  // in the block
    int32_t order;
    int32_t row;
    int32_t pass;
    int32_t speed;  // as the row's first tick left them
    int32_t bpm;
};

}  // namespace

struct zx_player {
    const Module* module = nullptr;
    int rate = 0;
    bool exactTicks = true;
    // Controls applied as frames are handed out (the others live in the engine's records).
    float gain = 1.0f;
    int separation = 100;
    Engine engine;
    int passes = 1;          // ZX_FOREVER: no end
    int64_t frame = 0;       // frames handed out since the start or the last seek
    int64_t frameBase = 0;   // what frame 0 is in the song, for the position
    int64_t blockStart = 0;  // frame of the mix block's first frame
    // Where each pass mixed so far ended, since the start or the last seek. The song always plays
    // on past a pass end, so a count changed at any moment ends it where that count would have.
    std::vector<int64_t> passEnds;
    std::vector<RowMark> marks;
    RowMark before{};  // the row that was playing when the block began
    // The mix block holds frames up to mixedTo (a segment's end); handed out up to handedOut.
    int32_t mixedTo = 0;
    int32_t segmentStart = 0;
    uint64_t segmentActive = 0;  // bit v: voice v was sounding at the segment's start
    Voice segmentVoices[mixedVoices];
};

namespace {

// A tick of the block being mixed: passes that end, and rows that start, at their frames.
void tickPlayed(zx_player& p, int32_t frame, bool rowStarted) {
    Engine& engine = p.engine;
    if (songPassEnded(engine)) {
        p.passEnds.push_back(p.blockStart + frame);
        restartSongPass(engine);
    }
    const PlayState& s = engine.player;
    if (rowStarted)
        p.marks.push_back({frame, s.orderPosition, s.row, static_cast<int32_t>(p.passEnds.size()), s.speed, s.bpm});
}

// Where the passes asked for end; -1 while that is not mixed yet or never comes.
int64_t endFrame(const zx_player& p) {
    if (p.passes == ZX_FOREVER || p.passEnds.size() < static_cast<size_t>(p.passes)) return -1;
    return p.passEnds[static_cast<size_t>(p.passes) - 1];
}

// A new block of the grid starts at the next frame.
void startBlock(zx_player& p) {
    if (!p.marks.empty()) p.before = p.marks.back();
    p.marks.clear();
    p.blockStart = p.frame;
    p.engine.handedOut = 0;
    p.mixedTo = 0;
}

// Plays the tick that starts at the next frame, when one does (within a new block when the last
// one is full).
void playDueTick(zx_player& p) {
    Engine& e = p.engine;
    if (e.player.samplesLeftInTick > 0) return;
    if (e.handedOut == e.blockFrames) startBlock(p);
    const bool rowStarted = e.player.tick == 0;
    playTick(e);
    tickPlayed(p, e.handedOut, rowStarted);
    e.player.samplesLeftInTick = e.player.tickFrames;
}

// The mark of the row heard last: the one of the last frame handed out.
RowMark heardLast(const zx_player& p) {
    RowMark heard = p.before;
    for (const RowMark& mark : p.marks)
        if (p.blockStart + mark.frame < p.frame) heard = mark;
    return heard;
}

// Back to the song's start, nothing handed out.
void restart(zx_player& p) {
    p.engine.player.exactTicks = p.exactTicks;
    startSong(p.engine, p.module, p.rate);
    p.mixedTo = p.engine.handedOut;
    p.frame = 0;
    p.frameBase = 0;
    p.passEnds.clear();
    p.marks.clear();
    p.before = RowMark{0, 0, 0, 0, p.engine.player.speed, p.engine.player.bpm};
}

// A pass ends where a tick starts: with a count to reach, the tick at the next frame is played at
// once, so that the player knows whether it ended.
void lookAhead(zx_player& p) {
    while (p.passes != ZX_FOREVER && endFrame(p) < 0 && p.engine.handedOut == p.mixedTo &&
           p.engine.player.samplesLeftInTick <= 0)
        playDueTick(p);
}

// Mixes the segment that starts at the next frame, its voices kept as they start it.
void mixSegment(zx_player& p) {
    Engine& e = p.engine;
    const int32_t n = std::min(e.blockFrames - e.handedOut, e.player.samplesLeftInTick);
    p.segmentStart = e.handedOut;
    p.segmentActive = 0;
    for (const int first : voiceHalves)
        for (int v = first; v < first + e.mixer.channels; ++v) {
            if (!e.mixer.voices[v].sample) continue;
            p.segmentActive |= uint64_t{1} << v;
            p.segmentVoices[v] = e.mixer.voices[v];
        }
    float* slice = e.mixBlock + 2 * static_cast<size_t>(e.handedOut);
    std::memset(slice, 0, static_cast<size_t>(n) * 2 * sizeof(float));
    mixVoicesWithControls(e.mixer, slice, n);
    p.mixedTo = e.handedOut + n;
    e.player.samplesLeftInTick -= n;
}

// Before a control changes the mixing: the voices go back to where the frames handed out leave
// them (mixed again from the segment's start, a pass cut there going on as one), and the rest of
// the segment is mixed anew. (A voice that was silent at the segment's start stays so in it.)
void rewind(zx_player& p) {
    Engine& e = p.engine;
    if (e.handedOut == p.mixedTo) return;
    for (int v = 0; v < mixedVoices; ++v)
        if (p.segmentActive >> v & 1) e.mixer.voices[v] = p.segmentVoices[v];
    const int32_t heard = e.handedOut - p.segmentStart;
    // What was handed out is not needed again: the block's frames there are scratch.
    float* from = e.mixBlock + 2 * static_cast<size_t>(p.segmentStart);
    std::memset(from, 0, static_cast<size_t>(heard) * 2 * sizeof(float));
    mixVoicesWithControls(e.mixer, from, heard, true);
    e.player.samplesLeftInTick += p.mixedTo - e.handedOut;
    p.mixedTo = e.handedOut;
}

bool ended(const zx_player& p) {
    const int64_t end = endFrame(p);
    return end >= 0 && p.frame >= end;
}

// The master gain and the separation on frames about to be converted; nothing at their defaults.
void shape(const zx_player& p, float* frames, int32_t n) {
    if (p.separation != 100) {
        const float width = static_cast<float>(p.separation) / 100.0f;
        for (int32_t i = 0; i < n; ++i) {
            float* f = frames + 2 * i;
            const float middle = (f[0] + f[1]) * 0.5f, side = (f[0] - f[1]) * 0.5f * width;
            f[0] = middle + side;
            f[1] = middle - side;
        }
    }
    if (p.gain != 1.0f)
        for (int32_t i = 0; i < 2 * n; ++i) frames[i] *= p.gain;
}

// Hands out up to frames frames through hand(frames, offset, count), mixing a segment whenever
// the mixed ones are all handed out, and returns how many: up to the end of the passes asked for.
template <typename Hand>
size_t handOut(zx_player& p, size_t frames, Hand hand) {
    Engine& e = p.engine;
    const int64_t wanted = static_cast<int64_t>(std::min<uint64_t>(frames, INT64_MAX));
    int64_t done = 0;
    while (done < wanted && !ended(p)) {
        if (e.handedOut == p.mixedTo) {
            if (e.handedOut == e.blockFrames) startBlock(p);
            playDueTick(p);
            // A tick may hold no frame (a header tempo far above the effects' range).
            if (e.player.samplesLeftInTick <= 0) continue;
            mixSegment(p);
        }
        int64_t n = std::min<int64_t>(p.mixedTo - e.handedOut, wanted - done);
        const int64_t end = endFrame(p);
        if (end >= 0) n = std::min(n, end - p.frame);
        const int32_t count = static_cast<int32_t>(n);
        hand(e.mixBlock + 2 * static_cast<size_t>(e.handedOut), static_cast<size_t>(done), count);
        e.handedOut += count;
        p.frame += count;
        done += count;
    }
    lookAhead(p);
    return static_cast<size_t>(done);
}

// Plays ticks from the song's start without mixing until done(engine, rowStarted) says so after
// one: the frames before that tick, or -1 when none did within the longest pass.
template <typename Done>
int64_t scanFromStart(const Module* module, int rate, bool exactTicks, int32_t tempoFactor, Done done) {
    const auto engine = std::make_unique<Engine>();
    engine->player.exactTicks = exactTicks;
    engine->player.tempoFactor = tempoFactor;
    startSong(*engine, module, rate);
    const int64_t limit = int64_t{ZX_LONGEST_PASS} * rate;
    // A header tempo far above the effects' range packs ticks densely: the ticks are bounded too,
    // so that a hostile file costs seconds at most.
    const int64_t tickLimit = int64_t{ZX_LONGEST_PASS} * 1000;
    int64_t frames = 0;
    for (int64_t ticks = 0; frames <= limit && ticks <= tickLimit; ++ticks) {
        const bool rowStarts = engine->player.tick == 0;
        playTick(*engine);
        if (done(*engine, rowStarts)) return frames;
        frames += engine->player.tickFrames;
    }
    return -1;
}

template <size_t N>
void copyText(char (&destination)[N + 1], const char (&source)[N]) {
    size_t length = 0;
    for (; length < sizeof source && source[length] != 0; ++length) {
        const unsigned char c = static_cast<unsigned char>(source[length]);
        destination[length] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    while (length > 0 && destination[length - 1] == ' ') --length;
    destination[length] = 0;
}

template <typename Body>
zx_status guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ZX_ERROR_MEMORY;
    }
}

// Renders into out through convert(destination, source, frames), silence after the song's end.
template <typename Sample, typename Convert>
zx_status renderInto(zx_player* player, Sample* out, size_t frames, size_t* rendered, Convert convert) {
    if (rendered) *rendered = 0;
    if (!player || (!out && frames > 0)) return ZX_ERROR_NULL;
    if (frames > SIZE_MAX / (2 * sizeof(Sample))) return ZX_ERROR_ARGUMENT;
    // A pass end is noted in a list that grows: the only allocation while rendering.
    return guarded([&] {
        const zx_player& p = *player;
        const size_t done = handOut(*player, frames, [&p, out, convert](float* source, size_t offset, int32_t n) {
            shape(p, source, n);
            convert(out + 2 * offset, source, n);
        });
        std::fill(out + 2 * done, out + 2 * frames, Sample{0});
        if (rendered) *rendered = done;
        return ZX_OK;
    });
}

}  // namespace

extern "C" {

unsigned zx_version(void) { return ZX_VERSION; }

const char* zx_status_text(int status) {
    switch (status) {
        case ZX_OK: return "no error";
        case ZX_ERROR_NULL: return "a required pointer was null";
        case ZX_ERROR_ARGUMENT: return "an argument is out of range";
        case ZX_ERROR_REFUSED: return "not an XM module the engine accepts";
        case ZX_ERROR_MEMORY: return "out of memory";
        case ZX_ERROR_ENDLESS: return "the order list does not come round";
    }
    return "unknown status";
}

zx_status zx_song_load(const void* data, size_t size, zx_song** song, const char** reason) {
    if (reason) *reason = nullptr;
    if (!song) return ZX_ERROR_NULL;
    *song = nullptr;
    if (!data && size > 0) return ZX_ERROR_NULL;
    return guarded([&] {
        auto loaded = std::make_unique<zx_song>();
        loaded->module = loadModuleBytes(data, size, &loaded->report);
        if (!loaded->module && loaded->report.outOfMemory) return ZX_ERROR_MEMORY;
        if (!loaded->module) {
            if (reason) *reason = loaded->report.refusal ? loaded->report.refusal : "it is not an XM module";
            return ZX_ERROR_REFUSED;
        }
        *song = loaded.release();
        return ZX_OK;
    });
}

zx_status zx_song_probe(const void* data, size_t size, char* title, const char** reason) {
    if (title) title[0] = 0;
    zx_song* song = nullptr;
    const zx_status status = zx_song_load(data, size, &song, reason);
    if (status == ZX_OK && title) {
        char name[21];
        copyText(name, song->module->name);
        std::memcpy(title, name, sizeof name);
    }
    zx_song_free(song);
    return status;
}

void zx_song_free(zx_song* song) { delete song; }

zx_status zx_song_get_info(const zx_song* song, zx_song_info* info) {
    if (!song || !info) return ZX_ERROR_NULL;
    const Module& m = *song->module;
    *info = zx_song_info{};
    copyText(info->title, m.name);
    copyText(info->tracker, m.trackerName);
    info->format_version = m.version;
    info->channels = m.channelCount;
    info->orders = m.songLength;
    info->restart_order = m.restartPosition;
    info->patterns = m.patternCount;
    info->patterns_in_orders = m.usedPatterns;
    info->instruments = m.instrumentCount;
    for (int i = 0; i < m.instrumentCount; ++i) info->samples += m.instruments[i].sampleCount;
    info->linear_frequencies = (m.flags & linearFrequencies) ? 1 : 0;
    info->speed = m.defaultSpeed;
    info->bpm = m.defaultBpm;
    const LoadReport& r = song->report;
    info->truncated = static_cast<zx_part>(r.endedIn);
    info->truncated_pattern = r.pattern;
    info->truncated_instrument = r.instrument;
    info->truncated_sample = r.sample;
    return ZX_OK;
}

int zx_song_order(const zx_song* song, int order) {
    if (!song) return ZX_ERROR_NULL;
    if (order < 0 || order >= song->module->songLength) return ZX_ERROR_ARGUMENT;
    return song->module->orderTable[order];
}

int zx_song_pattern_rows(const zx_song* song, int pattern) {
    if (!song) return ZX_ERROR_NULL;
    if (pattern < 0 || pattern >= song->module->patternCount) return ZX_ERROR_ARGUMENT;
    return song->module->patterns[pattern].rows;
}

zx_status zx_song_instrument_name(const zx_song* song, int instrument, char* name) {
    if (!song || !name) return ZX_ERROR_NULL;
    if (instrument < 1 || instrument > song->module->instrumentCount) return ZX_ERROR_ARGUMENT;
    char text[23];
    copyText(text, song->module->instruments[instrument - 1].name);
    std::memcpy(name, text, sizeof text);
    return ZX_OK;
}

int zx_song_instrument_samples(const zx_song* song, int instrument) {
    if (!song) return ZX_ERROR_NULL;
    if (instrument < 1 || instrument > song->module->instrumentCount) return ZX_ERROR_ARGUMENT;
    return song->module->instruments[instrument - 1].sampleCount;
}

zx_status zx_song_sample_info(const zx_song* song, int instrument, int sample, zx_sample_info* info) {
    const int samples = zx_song_instrument_samples(song, instrument);
    if (!info || samples == ZX_ERROR_NULL) return ZX_ERROR_NULL;
    if (samples < 0 || sample < 1 || sample > samples) return ZX_ERROR_ARGUMENT;
    const Sample& s = *song->module->instruments[instrument - 1].samples[sample - 1];
    *info = zx_sample_info{};
    copyText(info->name, s.name);
    info->length = s.length;
    if (s.loopType != SampleLoop::none) {
        info->loop = s.loopType == SampleLoop::forward ? 1 : 2;
        info->loop_start = s.loopStart;
        info->loop_length = s.loopLength;
    }
    info->volume = s.volume;
    info->finetune = s.finetune;
    info->panning = s.panning;
    info->relative_note = s.relativeNote;
    return ZX_OK;
}

zx_status zx_song_cell(const zx_song* song, int pattern, int row, int channel, zx_cell* cell) {
    if (!song || !cell) return ZX_ERROR_NULL;
    const Module& m = *song->module;
    if (pattern < 0 || pattern >= m.patternCount || row < 0 || row >= m.patterns[pattern].rows || channel < 0 ||
        channel >= m.channelCount)
        return ZX_ERROR_ARGUMENT;
    *cell = zx_cell{};
    const Pattern& p = m.patterns[pattern];
    if (!p.cells) return ZX_OK;  // a pattern stored without data: every cell empty
    const PatternCell& c = p.cells[static_cast<size_t>(row) * static_cast<size_t>(m.channelCount) + channel];
    cell->note = c.note == noteKeyOff ? ZX_NOTE_OFF : c.note;
    cell->instrument = c.instrument;
    cell->volume = c.volume;
    cell->effect = c.effect;
    cell->parameter = c.parameter;
    return ZX_OK;
}

zx_status zx_song_pass_frames(const zx_song* song, int rate, int64_t* frames) {
    if (!song || !frames) return ZX_ERROR_NULL;
    if (rate < ZX_RATE_MIN || rate > ZX_RATE_MAX) return ZX_ERROR_ARGUMENT;
    return guarded([&] {
        *frames =
            scanFromStart(song->module, rate, true, 1 << 16, [](const Engine& e, bool) { return songPassEnded(e); });
        return *frames < 0 ? ZX_ERROR_ENDLESS : ZX_OK;
    });
}

zx_status zx_player_new(const zx_song* song, int rate, zx_player** player) {
    if (!player) return ZX_ERROR_NULL;
    *player = nullptr;
    if (!song) return ZX_ERROR_NULL;
    if (rate < ZX_RATE_MIN || rate > ZX_RATE_MAX) return ZX_ERROR_ARGUMENT;
    return guarded([&] {
        // Default-initialised: the engine's mix block is written before it is read, and zeroing
        // it would be most of a short render's cost.
        std::unique_ptr<zx_player> made(new zx_player);
        made->module = song->module;
        made->rate = rate;
        // A row a frame at most, in all but tempos far above the effects' range: rendering
        // allocates nothing (the rate's own block, not the largest: a short render's cost).
        made->marks.reserve(static_cast<size_t>(blockFramesAt(rate)));
        restart(*made);
        *player = made.release();
        return ZX_OK;
    });
}

void zx_player_free(zx_player* player) { delete player; }

zx_status zx_player_set_passes(zx_player* player, int passes) {
    if (!player) return ZX_ERROR_NULL;
    if (passes < 0) return ZX_ERROR_ARGUMENT;
    player->passes = passes;
    return guarded([player] {
        lookAhead(*player);
        return ZX_OK;
    });
}

zx_status zx_player_set_timing(zx_player* player, int timing) {
    if (!player) return ZX_ERROR_NULL;
    if (timing != ZX_TIMING_EXACT && timing != ZX_TIMING_WHOLE_TICKS) return ZX_ERROR_ARGUMENT;
    player->exactTicks = timing == ZX_TIMING_EXACT;
    player->engine.player.exactTicks = player->exactTicks;
    return ZX_OK;
}

int zx_player_ended(const zx_player* player) {
    if (!player) return ZX_ERROR_NULL;
    return ended(*player) ? 1 : 0;
}

zx_status zx_player_render_s16(zx_player* player, int16_t* out, size_t frames, size_t* rendered) {
    return renderInto(player, out, frames, rendered, [](int16_t* destination, const float* source, int32_t n) {
        convertBlock(destination, source, n);
    });
}

zx_status zx_player_render_f32(zx_player* player, float* out, size_t frames, size_t* rendered) {
    return renderInto(player, out, frames, rendered, [](float* destination, const float* source, int32_t n) {
        for (int32_t i = 0; i < 2 * n; ++i) destination[i] = std::clamp(source[i], -32768.0f, 32767.0f) / 32768.0f;
    });
}

zx_status zx_player_seek_order(zx_player* player, int order) {
    if (!player) return ZX_ERROR_NULL;
    if (order < 0 || order >= player->module->songLength) return ZX_ERROR_ARGUMENT;
    return guarded([&] {
        zx_player& p = *player;
        seekOrder(p.engine, order);
        // A new block starts at the order, as in a render from there.
        p.engine.handedOut = p.engine.blockFrames;
        p.mixedTo = p.engine.blockFrames;
        dropCarries(p.engine.mixer);
        p.passEnds.clear();
        p.marks.clear();
        p.before = RowMark{0, order, 0, 0, p.engine.player.speed, p.engine.player.bpm};
        // The time shown is where the order starts in a pass from the top (0 when it does not).
        bool reached = false;
        const int64_t start = scanFromStart(p.module, p.rate, p.exactTicks, p.engine.player.tempoFactor,
                                            [order, &reached](const Engine& e, bool rowStarted) {
                                                reached =
                                                    rowStarted && e.player.orderPosition == order && !songPassEnded(e);
                                                return reached || songPassEnded(e);
                                            });
        p.frameBase = (reached ? start : 0) - p.frame;
        return ZX_OK;
    });
}

zx_status zx_player_seek_frame(zx_player* player, int64_t frame) {
    if (!player) return ZX_ERROR_NULL;
    // The seek renders its way there: the distance is bounded so that it costs seconds at most.
    const double passes = player->passes == ZX_FOREVER ? 1.0 : player->passes;
    if (frame < 0 || static_cast<double>(frame) > passes * ZX_LONGEST_PASS * player->rate) return ZX_ERROR_ARGUMENT;
    return guarded([&] {
        restart(*player);
        while (player->frame < frame && !ended(*player)) {
            const size_t chunk = static_cast<size_t>(std::min<int64_t>(frame - player->frame, INT32_MAX));
            handOut(*player, chunk, [](float*, size_t, int32_t) {});
        }
        return ZX_OK;
    });
}

zx_status zx_player_seek_time(zx_player* player, double seconds) {
    if (!player) return ZX_ERROR_NULL;
    if (!(seconds >= 0) || seconds * player->rate > 9.0e18) return ZX_ERROR_ARGUMENT;
    return zx_player_seek_frame(player, std::llround(seconds * player->rate));
}

zx_status zx_player_tempo(const zx_player* player, int* speed, int* bpm) {
    if (!player) return ZX_ERROR_NULL;
    const RowMark heard = heardLast(*player);
    if (speed) *speed = heard.speed;
    if (bpm) *bpm = heard.bpm;
    return ZX_OK;
}

zx_status zx_player_position(const zx_player* player, zx_position* position) {
    if (!player || !position) return ZX_ERROR_NULL;
    const zx_player& p = *player;
    const RowMark heard = heardLast(p);
    *position = zx_position{};
    position->order = heard.order;
    position->pattern = p.module->orderTable[static_cast<uint8_t>(heard.order)];
    position->row = heard.row;
    position->pass = heard.pass;
    position->frame = p.frameBase + p.frame;
    position->seconds = static_cast<double>(position->frame) / p.rate;
    return ZX_OK;
}

zx_status zx_player_channel_state(const zx_player* player, int channel, zx_channel_state* state) {
    if (!player || !state) return ZX_ERROR_NULL;
    if (channel < 0 || channel >= player->module->channelCount) return ZX_ERROR_ARGUMENT;
    const Engine& e = player->engine;
    const Channel& c = e.player.channels[channel];
    *state = zx_channel_state{};
    state->volume = c.volume;
    state->panning = c.panning;
    const Voice* v = c.voice;
    if (!v || !v->sample || !v->sample->data) return ZX_OK;
    state->active = 1;
    state->note = c.note + 1;
    if (c.instrument < player->module->instrumentCount) {
        state->instrument = c.instrument + 1;
        const Instrument& in = player->module->instruments[c.instrument];
        for (int k = 0; k < in.sampleCount; ++k)
            if (in.samples[k] == v->sample) state->sample = k + 1;
    }
    if (e.mixer.mutedVoices >> v->index & 1) return ZX_OK;
    // The frames the voice played over the last 20 ms lie behind its position (or, moving
    // backwards, ahead of it), inside the sample; at most 256 of them are read.
    const Sample& s = *v->sample;
    const int64_t step = static_cast<int64_t>(static_cast<uint64_t>(v->stepInt) << 32 | v->stepFrac);
    const int64_t span = std::min<int64_t>((step >> 16) * e.blockFrames >> 16, s.length);
    const int64_t at = std::min<int64_t>(v->positionInt, s.length - 1);
    const bool forward = v->direction == directionForward;
    const int64_t from = std::max<int64_t>(forward ? at - span : at, 0);
    const int64_t to = std::min<int64_t>(forward ? at : at + span, s.length - 1);
    const int64_t stride = std::max<int64_t>((to - from) / 256, 1);
    int peak = 0;
    for (int64_t i = from; i <= to; i += stride) peak = std::max(peak, std::abs(static_cast<int>(s.data[i])));
    const float level = static_cast<float>(peak) / 32768.0f;
    state->level_left = std::min(level * static_cast<float>(v->currentLeft) / (256.0f * 255.0f), 1.0f);
    state->level_right = std::min(level * static_cast<float>(v->currentRight) / (256.0f * 255.0f), 1.0f);
    return ZX_OK;
}

zx_status zx_player_mute(zx_player* player, int channel, int muted) {
    if (!player) return ZX_ERROR_NULL;
    if (channel < 0 || channel >= player->module->channelCount) return ZX_ERROR_ARGUMENT;
    // Channel c plays voice c or c + 32.
    const uint64_t voices = (uint64_t{1} << channel) | (uint64_t{1} << (channel + maxChannels));
    rewind(*player);
    uint64_t& mask = player->engine.mixer.mutedVoices;
    mask = muted ? mask | voices : mask & ~voices;
    return ZX_OK;
}

zx_status zx_player_solo(zx_player* player, int channel) {
    if (!player) return ZX_ERROR_NULL;
    if (channel < -1 || channel >= player->module->channelCount) return ZX_ERROR_ARGUMENT;
    rewind(*player);
    player->engine.mixer.mutedVoices = 0;
    for (int c = 0; c < player->module->channelCount && channel >= 0; ++c) zx_player_mute(player, c, c != channel);
    return ZX_OK;
}

int zx_player_muted(const zx_player* player, int channel) {
    if (!player) return ZX_ERROR_NULL;
    if (channel < 0 || channel >= player->module->channelCount) return ZX_ERROR_ARGUMENT;
    return static_cast<int>(player->engine.mixer.mutedVoices >> channel & 1);
}

zx_status zx_player_set_gain(zx_player* player, double factor) {
    if (!player) return ZX_ERROR_NULL;
    if (!(factor >= 0.0 && factor <= 16.0)) return ZX_ERROR_ARGUMENT;
    player->gain = static_cast<float>(factor);
    return ZX_OK;
}

zx_status zx_player_set_gain_db(zx_player* player, double decibels) {
    if (!player) return ZX_ERROR_NULL;
    if (!(decibels >= -100.0 && decibels <= 24.0)) return ZX_ERROR_ARGUMENT;
    return zx_player_set_gain(player, decibels == 0.0 ? 1.0 : std::pow(10.0, decibels / 20.0));
}

zx_status zx_player_set_separation(zx_player* player, int percent) {
    if (!player) return ZX_ERROR_NULL;
    if (percent < 0 || percent > 100) return ZX_ERROR_ARGUMENT;
    player->separation = percent;
    return ZX_OK;
}

zx_status zx_player_set_interpolation(zx_player* player, int interpolation) {
    if (!player) return ZX_ERROR_NULL;
    VoiceFrames paths = nullptr;
    switch (interpolation) {
        case ZX_INTERPOLATION_NEAREST: paths = mixVoiceFramesNearest; break;
        case ZX_INTERPOLATION_LINEAR: break;
        case ZX_INTERPOLATION_CUBIC: paths = mixVoiceFramesCubic; break;
        default: return ZX_ERROR_ARGUMENT;
    }
    rewind(*player);
    player->engine.mixer.interpolation = paths;
    return ZX_OK;
}

zx_status zx_player_set_tempo_factor(zx_player* player, double factor) {
    if (!player) return ZX_ERROR_NULL;
    if (!(factor >= 0.25 && factor <= 4.0)) return ZX_ERROR_ARGUMENT;
    PlayState& s = player->engine.player;
    const int64_t oldLength = s.tickLength;
    const int32_t oldFrames = s.tickFrames;
    s.tempoFactor = static_cast<int32_t>(std::lround(factor * 65536.0));
    setTempo(player->engine, s.bpm);
    // The tick at hand was played ahead of its first frame (to see a pass end): it takes the new
    // length, so that a factor set before a frame is heard counts from there.
    if (s.samplesLeftInTick > 0 && s.samplesLeftInTick == oldFrames && player->engine.handedOut == player->mixedTo) {
        int32_t frames = std::max(s.samplesPerTick, 1);
        if (s.exactTicks) {
            const int64_t clock = (int64_t{oldFrames} << 32 | s.tickClock) - oldLength + s.tickLength;
            frames = static_cast<int32_t>(clock >> 32);
            s.tickClock = clock & 0xFFFFFFFF;
        }
        s.pass.frames += frames - oldFrames;
        s.tickFrames = frames;
        s.samplesLeftInTick = frames;
    }
    return ZX_OK;
}

zx_status zx_player_set_pitch_factor(zx_player* player, double factor) {
    if (!player) return ZX_ERROR_NULL;
    if (!(factor >= 0.25 && factor <= 4.0)) return ZX_ERROR_ARGUMENT;
    // The passes under way were measured with the old steps.
    rewind(*player);
    dropCarries(player->engine.mixer);
    player->engine.mixer.pitchFactor = static_cast<uint32_t>(std::lround(factor * 65536.0));
    return ZX_OK;
}

}  // extern "C"
