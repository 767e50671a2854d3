// The show's way to its song: five stream operations that the program registers (the platform's
// song image), the wrappers the loader reads them through, and loading a module by name.
#pragma once

#include "music/module_source.h"
#include "music/records.h"
#include "music/xm_loader.h"

#include <cstdint>

// A resource name: a text, or an integer identifier when text is null.
struct ResourceName {
    constexpr ResourceName(uint16_t identifier) : text(nullptr), id(identifier) {}
    constexpr ResourceName(const char* name) : text(name), id(0) {}
    const char* text;
    uint16_t id;
};

inline constexpr uint16_t songResourceId = 102;

using OpenStreamFunction = zx::ResourceStream* (*)(ResourceName name);
using CloseStreamFunction = void (*)(zx::ResourceStream* stream);
using ReadStreamFunction = int32_t (*)(void* destination, int32_t count, zx::ResourceStream* stream);
using SeekStreamFunction = void (*)(zx::ResourceStream* stream, int32_t offset, int8_t whence);
using TellStreamFunction = int32_t (*)(zx::ResourceStream* stream);

struct StreamCallbacks {
    OpenStreamFunction open;
    CloseStreamFunction close;
    ReadStreamFunction read;
    SeekStreamFunction seek;
    TellStreamFunction tell;
};

// Stores all five, or clears all five when any is null.
void setStreamCallbacks(OpenStreamFunction open, CloseStreamFunction close, ReadStreamFunction read,
                        SeekStreamFunction seek, TellStreamFunction tell);
bool streamCallbacksRegistered();
// Registers the platform's song source (openPlatformStream, base/platform.h) with the image
// stream operations (musicStart does it first; tools and tests that play the linked-in song
// call it themselves).
void usePlatformSong();

// The registered operations, called through these. A null stream reads 0 bytes, seeks nowhere
// and tells 0.
zx::ResourceStream* registeredOpen(ResourceName name);
void registeredClose(zx::ResourceStream* stream);
int32_t registeredRead(void* destination, int32_t count, zx::ResourceStream* stream);
void registeredSeek(zx::ResourceStream* stream, int32_t offset, int8_t whence);
int32_t registeredTell(zx::ResourceStream* stream);

// Opens the named stream through the registered operations, loads the module from it and closes
// it; null when the stream cannot be opened or the module is refused.
zx::Module* loadModule(ResourceName name, zx::LoadReport* report = nullptr);
