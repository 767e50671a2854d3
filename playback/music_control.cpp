// Music start and stop: the song from the program's own image, played on the wave device.
#include "playback/music_control.h"

#include "base/platform.h"
#include "music/block_renderer.h"
#include "music/offline_render.h"
#include "music/xm_loader.h"

using namespace zx;

namespace {
// The ring asks for its blocks, which are the engine's: the frames are handed out of the engine's
// mix block as the offline renderer hands them out, whatever the count.
void renderEngineBlock(void* engine, int16_t* destination, int32_t frames) {
    renderFrames(*static_cast<Engine*>(engine), destination, frames);
}
}  // namespace

bool playEngine(WaveOutput& output, Engine& engine) {
    if (!engine.song || engine.mixer.outputRate != outputRate(output)) return false;
    return startRing(output, BlockSource{renderEngineBlock, &engine});
}

MusicStatus musicStart(ShowMusic& music) {
    if (!openOutput(music.output, defaultOutputRate)) return MusicStatus::noSoundDevice;
    const ByteSpan song = songBytes();
    music.song = loadModuleBytes(song.data, song.size);
    if (!startSong(music.engine, music.song) || !playEngine(music.output, music.engine)) return MusicStatus::silent;
    return MusicStatus::playing;
}

void musicStop(ShowMusic& music) {
    // The mixing thread ends before the song it reads is freed.
    stopRing(music.output);
    freeModule(music.song);
    music.song = nullptr;
    closeOutput(music.output);
}
