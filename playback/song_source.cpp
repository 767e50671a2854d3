// The registered stream operations, the wrappers the loader reads through, and loading by name.
#include "playback/song_source.h"

#include "base/platform.h"

using namespace zx;

namespace {

// Program-wide as the show's song is: registered once at start-up, read by every load by name.
StreamCallbacks streamCallbacks{};

// The loader passes its stream back as an untyped pointer. It is the one loadModule put into the
// source record, so the cast back to ResourceStream is exact.
int32_t readRegistered(void* destination, int32_t count, void* stream) {
    return registeredRead(destination, count, static_cast<ResourceStream*>(stream));
}
void seekRegistered(void* stream, int32_t offset, int8_t whence) {
    registeredSeek(static_cast<ResourceStream*>(stream), offset, whence);
}
int32_t tellRegistered(void* stream) { return registeredTell(static_cast<ResourceStream*>(stream)); }

}  // namespace

void setStreamCallbacks(OpenStreamFunction open, CloseStreamFunction close, ReadStreamFunction read,
                        SeekStreamFunction seek, TellStreamFunction tell) {
    // A partial set counts as none, so after any call the five pointers are either all set or all
    // null.
    if (open && close && read && seek && tell)
        streamCallbacks = {open, close, read, seek, tell};
    else
        streamCallbacks = {};
}

// Testing open alone is enough, because setStreamCallbacks never leaves a mixed set.
bool streamCallbacksRegistered() { return streamCallbacks.open != nullptr; }

void usePlatformSong() {
    setStreamCallbacks(openPlatformStream, closeImageStream, readImageStream, seekImageStream, tellImageStream);
}

// Null means either that nothing is registered or that the open function gave no stream; callers
// cannot tell the two apart.
ResourceStream* registeredOpen(ResourceName name) {
    return streamCallbacks.open ? streamCallbacks.open(name) : nullptr;
}

// The stream goes to whatever close function is registered now, so the callbacks must not change
// while a stream is open.
void registeredClose(ResourceStream* stream) {
    if (stream && streamCallbacks.close) streamCallbacks.close(stream);
}

int32_t registeredRead(void* destination, int32_t count, ResourceStream* stream) {
    return stream && streamCallbacks.read ? streamCallbacks.read(destination, count, stream) : 0;
}

void registeredSeek(ResourceStream* stream, int32_t offset, int8_t whence) {
    if (stream && streamCallbacks.seek) streamCallbacks.seek(stream, offset, whence);
}

int32_t registeredTell(ResourceStream* stream) {
    return stream && streamCallbacks.tell ? streamCallbacks.tell(stream) : 0;
}

Module* loadModule(ResourceName name, LoadReport* report) {
    ResourceStream* stream = registeredOpen(name);
    if (!stream) return nullptr;
    Module* module = readModule({stream, readRegistered, seekRegistered, tellRegistered}, report);
    // Runs whether readModule returned a module or null, so a refused module does not leave its
    // stream open.
    registeredClose(stream);
    return module;
}
