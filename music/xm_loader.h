// Turns an XM file, from bytes in memory or read from a caller's stream, into a Module; frees modules.
#pragma once

#include "music/module_source.h"
#include "music/records.h"

namespace zx {

// What a parse found, for tools that explain a file. A file that ends before the data it
// declares still loads (missing bytes read as zeros); where it ended is kept here.
enum class LoadPart { none, moduleHeader, pattern, instrumentHeader, sampleHeader, sampleData };
struct LoadReport {
    const char* refusal = nullptr;      // why the file was refused; null when it was accepted
    LoadPart endedIn = LoadPart::none;  // where the bytes ran out; none for a whole file
    int pattern = -1;                   // the pattern being read there (from 0) ...
    int instrument = 0;                 // ... or the instrument (from 1; 0: none yet)
    int sample = 0;                     // and its sample (from 1; 0: the instrument's own header)
    bool outOfMemory = false;           // refused because an allocation failed
};

// Parses the module the reader reads, from the stream's start; null when it is refused. What the
// parse found goes to report when one is given.
Module* readModule(const ModuleReader& reader, LoadReport* report = nullptr);
// The same over bytes in memory, which need not outlive the call.
Module* loadModuleBytes(const void* data, std::size_t size, LoadReport* report = nullptr);
// Frees what the loader allocated; false for null. Nothing may be playing the module.
bool freeModule(Module* module);

// Limits that keep the records safe for the player and bound what a file can make us allocate.
inline constexpr int maxSongLength = 256;
inline constexpr int maxPatterns = 256;  // order entries are bytes
inline constexpr int maxRows = 256;
inline constexpr int maxSamples = sampleSlots;
inline constexpr int minHeaderBpm = firstTempo;

}  // namespace zx
