/* SPDX-License-Identifier: MIT
 *
 * Zarnex XM engine: loads XM modules and renders them to interleaved stereo PCM.
 *
 * A song is loaded once and read only from then on; any number of players render it, each at
 * its own output rate. Rendering is deterministic: the same song, rate and calls give the same
 * samples on every build of the same machine kind and C library (the vibrato tables and the
 * mixer's few transcendental values come from the C library's sin and pow).
 *
 * Time: a tick lasts 2.5 / tempo seconds. By default a player keeps that time exactly: a tick's
 * frames come from integer arithmetic that carries the remainder, so one pass lasts the same at
 * every output rate, within a frame. ZX_TIMING_WHOLE_TICKS gives every tick the whole number of
 * frames below its length instead (the timing of the Zarnex show itself).
 *
 * Threads: any function may be called from any thread. A loaded song may be shared by players
 * on several threads at once; free it only after its last player. One player must not be used
 * by two threads at the same time (render on the audio thread, or lock around it).
 *
 * Errors: every function checks its pointers and numbers and returns an error code for a null
 * handle or a bad argument; it never crashes on them. Using a handle after it was freed is the
 * caller's fault. */
#ifndef ZARNEX_XM_H
#define ZARNEX_XM_H

#include <stddef.h>
#include <stdint.h>

#include "zarnex/xm_version.h" /* ZX_VERSION_MAJOR, ZX_VERSION_MINOR, ZX_VERSION_PATCH */

/* The version as one number that grows with every release. */
#define ZX_VERSION (ZX_VERSION_MAJOR << 16 | ZX_VERSION_MINOR << 8 | ZX_VERSION_PATCH)

#if defined(_WIN32)
#define ZX_API
#else
#define ZX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zx_song zx_song;     /* a loaded module */
typedef struct zx_player zx_player; /* one playback of a song */

typedef enum zx_status {
    ZX_OK = 0,
    ZX_ERROR_NULL = -1,     /* a handle or pointer that must be given was null */
    ZX_ERROR_ARGUMENT = -2, /* a number outside its range */
    ZX_ERROR_REFUSED = -3,  /* the bytes are not an XM module the engine accepts */
    ZX_ERROR_MEMORY = -4,   /* out of memory */
    ZX_ERROR_ENDLESS = -5   /* the order list does not come round within ZX_LONGEST_PASS seconds */
} zx_status;

#define ZX_RATE_MIN 1000 /* output rates in frames per second */
#define ZX_RATE_MAX 192000
#define ZX_RATE_DEFAULT 44100 /* the rate the Zarnex show plays at and its tools render at by default */
#define ZX_FOREVER 0          /* a pass count: play the song without end */
#define ZX_LONGEST_PASS 3600  /* seconds (and a thousand ticks a second): a pass measured no further */

/* How a player turns ticks into frames. */
typedef enum zx_timing {
    ZX_TIMING_EXACT = 0,      /* the default: the tempo's time exactly, the remainder carried */
    ZX_TIMING_WHOLE_TICKS = 1 /* every tick the whole frames below its length */
} zx_timing;

/* Where a file that ends before the data it declares ran out of bytes. */
typedef enum zx_part {
    ZX_PART_NONE = 0, /* the file is whole */
    ZX_PART_MODULE_HEADER,
    ZX_PART_PATTERN,
    ZX_PART_INSTRUMENT_HEADER,
    ZX_PART_SAMPLE_HEADER,
    ZX_PART_SAMPLE_DATA
} zx_part;

typedef struct zx_song_info {
    char title[21];         /* the song's name, trailing blanks cut, unprintable bytes as '?' */
    char tracker[21];       /* the program that wrote the file, as it names itself, the same way */
    int format_version;     /* as the header states it, e.g. 0x0104 */
    int channels;           /* 1 ... 32 */
    int orders;             /* entries in the order list */
    int restart_order;      /* where the song goes on after its last order */
    int patterns;           /* patterns in the file, or named by the order list if more */
    int patterns_in_orders; /* patterns up to the highest one the order list names */
    int instruments;
    int samples;              /* over all instruments */
    int linear_frequencies;   /* 1 linear frequency table, 0 the period table */
    int speed;                /* ticks per row at the start, as the header has it: 0 ... 65535 (0 plays as 1) */
    int bpm;                  /* tempo at the start: the header's, kept within 32 ... 32767 */
    zx_part truncated;        /* where the bytes ran out; ZX_PART_NONE for a whole file */
    int truncated_pattern;    /* ... the pattern being read there (from 0) */
    int truncated_instrument; /* ... or the instrument (from 1; 0 none yet) */
    int truncated_sample;     /* ... and its sample (from 1; 0 the instrument's own header) */
} zx_song_info;

/* A sample of an instrument. */
typedef struct zx_sample_info {
    char name[23];        /* as zx_song_info's title: trailing blanks cut, unprintable bytes as '?' */
    uint32_t length;      /* frames */
    uint32_t loop_start;  /* frames */
    uint32_t loop_length; /* frames; 0 when the sample does not loop */
    int loop;             /* 0 none, 1 forward, 2 ping-pong */
    int volume;           /* 0 ... 64 */
    int finetune;         /* -128 ... 127 */
    int panning;          /* 0 ... 255 */
    int relative_note;    /* semitones, -128 ... 127 */
} zx_sample_info;

#define ZX_NOTE_OFF 97 /* a cell's note: key off */

/* One cell of a pattern, as a tracker shows it. */
typedef struct zx_cell {
    int note;       /* 0 none, 1 ... 96 (C-0 ... B-7), ZX_NOTE_OFF */
    int instrument; /* 0 none, 1 ... 128 */
    int volume;     /* the volume-column byte, 0 none */
    int effect;     /* 0 ... 35 (0 with parameter 0: none) */
    int parameter;  /* 0 ... 255 */
} zx_cell;

/* Where a player stands: the row heard last (the last frame rendered), and the time. */
typedef struct zx_position {
    int order;   /* order position */
    int pattern; /* the pattern played there */
    int row;
    int pass;       /* passes completed, from 0 */
    int64_t frame;  /* frames into the song: rendered since the start, or, after a seek to an
                       order, since the start of a pass from the top to that order */
    double seconds; /* frame / rate */
} zx_position;      /* its size stays as programs built against 1.0 have it: the tempo is zx_player_tempo's */

/* How a player reads between a sample's frames. */
typedef enum zx_interpolation {
    ZX_INTERPOLATION_NEAREST = 0, /* the frame at or before the position */
    ZX_INTERPOLATION_LINEAR = 1,  /* the default: between the two frames around it */
    ZX_INTERPOLATION_CUBIC = 2    /* a cubic spline through the four frames around it */
} zx_interpolation;

/* A channel after the last frame rendered. */
typedef struct zx_channel_state {
    int active;       /* 1 while the channel's voice sounds (muted or not) */
    int note;         /* the note last started, 1 ... 96 (C-0 ... B-7); 0 when not active */
    int instrument;   /* 1 ... 128; 0 none */
    int sample;       /* the instrument's sample playing, 1 ... 16; 0 none */
    int volume;       /* 0 ... 64, as the song's cells and effects set it */
    int panning;      /* 0 ... 255, as the song's cells, effects and the sample set it; 128 the middle */
    float level_left; /* 0 ... 1: the peak the channel added to each side over the last 20 ms,
                         before the gain and the separation; 0 while muted */
    float level_right;
} zx_channel_state;

/* The library's version at run time, as ZX_VERSION packs it. */
ZX_API unsigned zx_version(void);

/* A text for a status code (any number: an unknown one has a text too); never null. */
ZX_API const char* zx_status_text(int status);

/* Loads a song from size bytes (copied: data may go once it returns). On success *song is the
 * new song; otherwise *song is null and, when reason is given, *reason says why in a static
 * text (ZX_ERROR_REFUSED: what the file lacks). */
ZX_API zx_status zx_song_load(const void* data, size_t size, zx_song** song, const char** reason);
/* Whether size bytes are an XM module the engine accepts, keeping nothing: ZX_OK and, when title
 * is given (21 chars), the song's title as zx_song_info has it; otherwise the status zx_song_load
 * would give, title empty and *reason (when given) the same reason. */
ZX_API zx_status zx_song_probe(const void* data, size_t size, char* title, const char** reason);
/* Frees a song and its data; nothing for null. Its players must be freed first. */
ZX_API void zx_song_free(zx_song* song);
/* The song's facts into *info. */
ZX_API zx_status zx_song_get_info(const zx_song* song, zx_song_info* info);
/* The pattern at an order position (0 ... orders - 1), or ZX_ERROR_NULL / ZX_ERROR_ARGUMENT. */
ZX_API int zx_song_order(const zx_song* song, int order);
/* The rows of a pattern, or ZX_ERROR_NULL / ZX_ERROR_ARGUMENT. */
ZX_API int zx_song_pattern_rows(const zx_song* song, int pattern);
/* The name of an instrument (1 ... instruments) into name (23 chars), as zx_sample_info's. */
ZX_API zx_status zx_song_instrument_name(const zx_song* song, int instrument, char* name);
/* The samples an instrument holds (0 ... 16), or ZX_ERROR_NULL / ZX_ERROR_ARGUMENT. */
ZX_API int zx_song_instrument_samples(const zx_song* song, int instrument);
/* Sample 1 ... zx_song_instrument_samples of an instrument into *info. */
ZX_API zx_status zx_song_sample_info(const zx_song* song, int instrument, int sample, zx_sample_info* info);
/* The cell at a row (0 ... rows - 1) and channel (0 ... channels - 1) of a pattern into *cell. */
ZX_API zx_status zx_song_cell(const zx_song* song, int pattern, int row, int channel, zx_cell* cell);
/* The frames of one pass from the start at rate: what a player with one pass and the default
 * timing renders (ZX_ERROR_ENDLESS when the order list does not come round within ZX_LONGEST_PASS seconds). */
ZX_API zx_status zx_song_pass_frames(const zx_song* song, int rate, int64_t* frames);

/* A player of song at rate (ZX_RATE_MIN ... ZX_RATE_MAX), at the start of the song, playing
 * one pass. The song must outlive it. */
ZX_API zx_status zx_player_new(const zx_song* song, int rate, zx_player** player);
/* Frees a player; nothing for null. */
ZX_API void zx_player_free(zx_player* player);
/* How many passes through the order list to play: 1 (the default), N, or ZX_FOREVER. Counted
 * from the start or the last seek, at any moment as if it had been set then: a count already
 * played ends the song at once (or, once it ended, a higher one plays on from there). */
ZX_API zx_status zx_player_set_passes(zx_player* player, int passes);
/* The timing of the ticks from the next one on, a zx_timing (ZX_TIMING_EXACT by default); a seek replays the
 * song with the timing set. ZX_ERROR_ARGUMENT for another value. */
ZX_API zx_status zx_player_set_timing(zx_player* player, int timing);
/* 1 once the passes asked for have all been rendered, 0 before, ZX_ERROR_NULL for null. */
ZX_API int zx_player_ended(const zx_player* player);
/* Renders up to frames stereo frames (left, right) into out; *rendered (when given) is how many
 * came before the song ended. The rest of out is filled with silence. ZX_ERROR_ARGUMENT when
 * frames stereo frames would not fit in a size_t of bytes. */
ZX_API zx_status zx_player_render_s16(zx_player* player, int16_t* out, size_t frames, size_t* rendered);
/* The same as 32-bit floats in -1 ... 1: the 16-bit samples divided by 32768, within rounding. */
ZX_API zx_status zx_player_render_f32(zx_player* player, float* out, size_t frames, size_t* rendered);
/* Goes to the first row of an order position; the next frame starts there at once. The pass
 * count starts again there, the orders before it counting as played. */
ZX_API zx_status zx_player_seek_order(zx_player* player, int order);
/* Goes to a frame of the song as played from the start: what renders next is, sample for
 * sample, what a player rendering from the start gives from that frame on. Costs a render of
 * the song up to there (without output); the pass count starts again from the start. A frame
 * beyond ZX_LONGEST_PASS seconds times the passes asked for (one for ZX_FOREVER) is
 * ZX_ERROR_ARGUMENT, so that a seek costs seconds at most; past the end of the passes the
 * player has ended. */
ZX_API zx_status zx_player_seek_frame(zx_player* player, int64_t frame);
/* The same for a time in seconds (the frame nearest to seconds x rate). */
ZX_API zx_status zx_player_seek_time(zx_player* player, double seconds);
/* Where the player stands into *position. */
ZX_API zx_status zx_player_position(const zx_player* player, zx_position* position);
/* The speed (ticks per row) and tempo of the row heard last, into *speed and *bpm (either may be
 * null). */
ZX_API zx_status zx_player_tempo(const zx_player* player, int* speed, int* bpm);
/* The state of a channel (0 ... channels - 1) into *state: cheap enough to read every video frame. */
ZX_API zx_status zx_player_channel_state(const zx_player* player, int channel, zx_channel_state* state);

/* Controls. Each applies to the frames rendered after it is set (the tempo factor from the next
 * tick), and a seek replays the song with the controls as they then stand. At their defaults the
 * output is the same, byte for byte, as a player's that never set them. */
/* Mutes (1) or unmutes (0) a channel (0 ... channels - 1). A muted channel plays on unheard: its
 * effects and the song's flow are unchanged. */
ZX_API zx_status zx_player_mute(zx_player* player, int channel, int muted);
/* Mutes every channel but one and unmutes that one; -1 unmutes every channel. */
ZX_API zx_status zx_player_solo(zx_player* player, int channel);
/* 1 when a channel is muted, 0 when not, or ZX_ERROR_NULL / ZX_ERROR_ARGUMENT. */
ZX_API int zx_player_muted(const zx_player* player, int channel);
/* The master gain as a factor, 0 ... 16 (1 by default), applied before the conversion to 16 bits,
 * so that the output is clipped once. */
ZX_API zx_status zx_player_set_gain(zx_player* player, double factor);
/* The same in decibels, -100 ... +24 (0 by default). */
ZX_API zx_status zx_player_set_gain_db(zx_player* player, double decibels);
/* Stereo separation in percent: 0 mono ... 100 the song's own stereo (the default). */
ZX_API zx_status zx_player_set_separation(zx_player* player, int percent);
/* A zx_interpolation; ZX_ERROR_ARGUMENT for another value. */
ZX_API zx_status zx_player_set_interpolation(zx_player* player, int interpolation);
/* Plays the song's tempo faster (above 1) or slower, pitch unchanged: 0.25 ... 4 (1 by default),
 * taken to 1/65536. */
ZX_API zx_status zx_player_set_tempo_factor(zx_player* player, double factor);
/* Plays every note higher (above 1) or lower by a frequency factor, tempo unchanged: 0.25 ... 4,
 * taken to 1/65536. */
ZX_API zx_status zx_player_set_pitch_factor(zx_player* player, double factor);

#ifdef __cplusplus
}
#endif

#endif
