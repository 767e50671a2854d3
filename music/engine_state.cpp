// The show's playback (engine_state.h says what each is); the stream operations are defined
// beside the wrappers that call them.
#include "music/engine_state.h"

Engine showEngine;
Module* showSong = nullptr;
