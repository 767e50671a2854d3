// Turns an XM file, read through the registered stream operations, into a Module; frees modules.
#pragma once

#include "music/module_source.h"
#include "music/music.h"

// What a parse found, for tools that explain a file. A file that ends before the data it
// declares still loads (missing bytes read as zeros); where it ended is kept here.
enum class LoadPart { none, moduleHeader, pattern, instrumentHeader, sampleHeader, sampleData };
struct LoadReport {
    const char* refusal = nullptr;       // why the file was refused; null when it was accepted
    LoadPart endedIn = LoadPart::none;   // where the bytes ran out; none for a whole file
    int pattern = -1;                    // the pattern being read there (from 0) ...
    int instrument = 0;                  // ... or the instrument (from 1; 0: none yet)
    int sample = 0;                      // and its sample (from 1; 0: the instrument's own header)
};

// Opens the stream, parses it and closes it; null when the stream cannot be opened or parsed.
// What the parse found goes to report when one is given.
Module* loadModule(ResourceName name, LoadReport* report = nullptr);
bool parseModule(Module* module, ResourceStream* stream, LoadReport& report);
// Stops the playback of the module first when it is playing; false for null.
bool freeModule(Module* module);

// Limits that keep the records safe for the player and bound what a file can make us allocate.
inline constexpr int maxSongLength = 256;
inline constexpr int maxPatterns = 256;  // order entries are bytes
inline constexpr int maxRows = 256;
inline constexpr int maxSamples = sampleSlots;
inline constexpr int minHeaderBpm = firstTempo;
