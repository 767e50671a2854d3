// Where the engine reads its song from: five stream operations that the program registers,
// the wrappers the engine calls them through, and the byte-image streams behind them
// (the song linked into the program, or any buffer a tool or test hands over).
#pragma once

#include <cstddef>
#include <cstdint>

// A resource name: a text, or an integer identifier when text is null.
struct ResourceName {
    constexpr ResourceName(uint16_t identifier) : text(nullptr), id(identifier) {}
    constexpr ResourceName(const char* name) : text(name), id(0) {}
    const char* text;
    uint16_t id;
};

inline constexpr uint16_t songResourceId = 102;

// A read position over a byte image that stays mapped while it is read; the image is not owned.
struct ResourceStream {
    int32_t size;
    int32_t position;
    const unsigned char* data;
};

using OpenStreamFunction = ResourceStream* (*)(ResourceName name);
using CloseStreamFunction = void (*)(ResourceStream* stream);
using ReadStreamFunction = int32_t (*)(void* destination, int32_t count, ResourceStream* stream);
using SeekStreamFunction = void (*)(ResourceStream* stream, int32_t offset, int8_t whence);
using TellStreamFunction = int32_t (*)(ResourceStream* stream);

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

// The engine's only way to its input: the registered operations, called through these.
// A null stream reads 0 bytes, seeks nowhere and tells 0.
ResourceStream* registeredOpen(ResourceName name);
void registeredClose(ResourceStream* stream);
int32_t registeredRead(void* destination, int32_t count, ResourceStream* stream);
void registeredSeek(ResourceStream* stream, int32_t offset, int8_t whence);
int32_t registeredTell(ResourceStream* stream);

// The platform's song source, openPlatformStream, is declared in base/platform.h.
// The four operations shared by every byte-image stream (platform, linked-in or memory song).
void closeImageStream(ResourceStream* stream);
int32_t readImageStream(void* destination, int32_t count, ResourceStream* stream);
void seekImageStream(ResourceStream* stream, int32_t offset, int8_t whence);
int32_t tellImageStream(ResourceStream* stream);

// A stream over a caller's buffer, for programs that load songs from files: whatever name is
// opened reads the buffer set here (which must outlive the load; none set: an empty stream).
void setMemorySong(const unsigned char* data, std::size_t size);
ResourceStream* openMemoryStream(ResourceName name);
// Registers the memory stream's five operations.
void useMemorySong(const unsigned char* data, std::size_t size);
// A stream over a byte image, as the open operations create it (sizes above 2 GiB are cut).
ResourceStream* newResourceStream(const unsigned char* data, std::size_t size);
