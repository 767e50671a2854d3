/* Renders one pass of an XM song to a 44.1 kHz 16-bit stereo WAV file with the Zarnex engine.
 * usage: render_wav SONG.xm OUT.wav */
#include <zarnex/xm.h>

#include <stdio.h>
#include <stdlib.h>

/* Stores v low byte first, whatever the machine's byte order: 44100 (0xAC44) becomes 44 AC 00 00. */
static void put32(unsigned char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = (unsigned char)(v >> (8 * i));
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s SONG.xm OUT.wav\n", argv[0]);
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    static unsigned char file[64 << 20];
    const size_t size = fread(file, 1, sizeof file, in);
    fclose(in);

    zx_song* song;
    const char* reason;
    if (zx_song_load(file, size, &song, &reason) != ZX_OK) {
        fprintf(stderr, "%s: %s\n", argv[1], reason);
        return 1;
    }
    zx_player* player;
    if (zx_player_new(song, 44100, &player) != ZX_OK) return 1;

    FILE* out = fopen(argv[2], "wb");
    if (!out) {
        perror(argv[2]);
        return 1;
    }
    /* The octal escapes are little-endian fields: \104\254 is 44100 frames a second, \20\261\2 is
       176400 bytes a second (44100 x 4). The sizes at offsets 4 and 40 stay 0 until the length is
       known. */
    unsigned char header[44] = "RIFF\0\0\0\0WAVEfmt \20\0\0\0\1\0\2\0\104\254\0\0\20\261\2\0\4\0\20\0data";
    fwrite(header, 1, sizeof header, out);
    int16_t pcm[2 * 4096];
    size_t frames, total = 0;
    /* A short block ends the song; a length that is an exact multiple of 4096 takes one more call,
       which gives 0 frames. */
    do {
        zx_player_render_s16(player, pcm, 4096, &frames);
        fwrite(pcm, 4, frames, out); /* little-endian machines: the samples as WAV stores them */
        total += frames;
    } while (frames == 4096);
    /* The RIFF size leaves out the file's first 8 bytes: one second of sound gives 36 + 176400 =
       176436. */
    put32(header + 4, (uint32_t)(36 + 4 * total));
    put32(header + 40, (uint32_t)(4 * total));
    fseek(out, 0, SEEK_SET);
    fwrite(header, 1, sizeof header, out);
    fclose(out);

    zx_player_free(player);
    zx_song_free(song);
    return 0;
}
