// Music start and stop: the song from the program's own image, played on the wave device.
#include "music/music_control.h"

#include "base/platform.h"
#include "music/block_renderer.h"
#include "music/engine_state.h"
#include "music/module_source.h"
#include "music/wave_output.h"
#include "music/xm_loader.h"

void usePlatformSong() {
    setStreamCallbacks(openPlatformStream, closeImageStream, readImageStream, seekImageStream, tellImageStream);
}

void musicStart() {
    usePlatformSong();
    if (!openOutput(defaultOutputRate)) throw "Failed to init sound system";
    showSong = loadModule(songResourceId);
    // A song that did not load plays as silence.
    if (startSong(showEngine, showSong)) startPlayback(showEngine);
}

void musicStop() {
    freeModule(showSong);
    showSong = nullptr;
    closeOutput();
}
