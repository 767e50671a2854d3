// The music engine's program-wide state: what every song shares, and the show's one playback.
// Everything else lives in an engine record (engine.h) or is private to the unit that uses it.
#pragma once

#include "music/engine.h"

struct StreamCallbacks;

extern StreamCallbacks streamCallbacks;  // the five registered stream operations, all or none (module_source.cpp)
extern Engine showEngine;                // plays the show's song between musicStart and musicStop
extern Module* showSong;                 // the show's song while the music plays
