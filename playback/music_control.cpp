// Music start and stop: the song from the program's own image, played on the wave device.
#include "playback/music_control.h"

#include "music/block_renderer.h"
#include "playback/song_source.h"
#include "playback/wave_output.h"

using namespace zx;

namespace {

// The show's one playback, program-wide as its one song and its one sound device are: the engine
// that plays the song between musicStart and musicStop, and the song it plays.
struct ShowMusic {
    Engine engine;
    Module* song = nullptr;
};
ShowMusic showMusic;

void renderEngineBlock(void* engine, int16_t* destination, int32_t) {
    renderBlock(*static_cast<Engine*>(engine), destination);
}

}  // namespace

bool startPlayback(Engine& engine) {
    if (!engine.song || engine.mixer.outputRate != outputRate()) return false;
    return startPlayback(BlockSource{renderEngineBlock, &engine});
}

void musicStart() {
    usePlatformSong();
    if (!openOutput(defaultOutputRate)) throw "Failed to init sound system";
    showMusic.song = loadModule(songResourceId);
    if (startSong(showMusic.engine, showMusic.song)) startPlayback(showMusic.engine);
}

void musicStop() {
    // The mixing thread ends before the song it reads is freed.
    stopPlayback();
    freeModule(showMusic.song);
    showMusic.song = nullptr;
    closeOutput();
}
