// A program that uses, for its own code, names the engine also has inside (records and functions
// with the same signatures). Linked against the static engine library, every call must reach the
// program's own definition: the engine's names live in its own namespace.
#include "zarnex/xm.h"

#include <cstdint>
#include <cstdio>

struct Channel {
    int volume = 10;
};
struct Mixer {
    int voices = 0;
};
struct Engine {
    int blocks = 0;
};

// Out of line, as a larger program's inline functions often are.
[[gnu::noinline]] inline void volumeUp(Channel& channel, int amount) { channel.volume += amount; }
[[gnu::noinline]] inline void vibrato(Channel& channel) { channel.volume = -channel.volume; }
[[gnu::noinline]] inline void clearVoices(Mixer& mixer) { mixer.voices = 7; }
[[gnu::noinline]] inline void renderBlock(Engine& engine, int16_t* destination) {
    engine.blocks += 1;
    destination[0] = 42;
}

int main(int argc, char** argv) {
    // The engine's objects are pulled in by a render through the C interface.
    if (argc != 2) return 2;
    FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 2;
    static unsigned char bytes[1 << 20];
    const size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    zx_song* song = nullptr;
    zx_player* player = nullptr;
    int16_t pcm[2 * 1024];
    if (zx_song_load(bytes, size, &song, nullptr) != ZX_OK || zx_player_new(song, 44100, &player) != ZX_OK ||
        zx_player_render_s16(player, pcm, 1024, nullptr) != ZX_OK)
        return 3;
    zx_player_free(player);
    zx_song_free(song);

    Channel channel;
    volumeUp(channel, 5);
    vibrato(channel);
    Mixer mixer;
    clearVoices(mixer);
    Engine engine;
    renderBlock(engine, pcm);
    std::printf("volume %d, voices %d, blocks %d, sample %d\n", channel.volume, mixer.voices, engine.blocks, pcm[0]);
    return channel.volume == -15 && mixer.voices == 7 && engine.blocks == 1 && pcm[0] == 42 ? 0 : 1;
}
