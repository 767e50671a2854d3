// Turns an XM file, read through the registered stream operations, into a Module; frees modules.
#pragma once

#include "music/module_source.h"
#include "music/music.h"

// Opens the stream, parses it and closes it; null when the stream cannot be opened or parsed.
Module* loadModule(ResourceName name);
bool parseModule(Module* module, ResourceStream* stream);
// Stops the module first when it is playing; false for null.
bool freeModule(Module* module);

// Limits that keep the records safe for the player and bound what a file can make us allocate.
inline constexpr int maxSongLength = 256;
inline constexpr int maxPatterns = 256;  // order entries are bytes
inline constexpr int maxRows = 256;
inline constexpr int maxInstruments = 128;  // cells name instruments 1 ... 128
inline constexpr int maxSamples = sampleSlots;
inline constexpr int minHeaderBpm = firstTempo;
