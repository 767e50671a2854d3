// The registered stream operations and the wrappers through which the engine reads.
#include "music/module_source.h"

#include "music/engine_state.h"

StreamCallbacks streamCallbacks{};

void setStreamCallbacks(OpenStreamFunction open, CloseStreamFunction close, ReadStreamFunction read,
                        SeekStreamFunction seek, TellStreamFunction tell) {
    if (open && close && read && seek && tell)
        streamCallbacks = {open, close, read, seek, tell};
    else
        streamCallbacks = {};
}

bool streamCallbacksRegistered() { return streamCallbacks.open != nullptr; }

ResourceStream* registeredOpen(ResourceName name) { return streamCallbacks.open ? streamCallbacks.open(name) : nullptr; }

void registeredClose(ResourceStream* stream) {
    if (stream && streamCallbacks.close) streamCallbacks.close(stream);
}

int32_t registeredRead(void* destination, int32_t count, ResourceStream* stream) {
    return stream && streamCallbacks.read ? streamCallbacks.read(destination, count, stream) : 0;
}

void registeredSeek(ResourceStream* stream, int32_t offset, int8_t whence) {
    if (stream && streamCallbacks.seek) streamCallbacks.seek(stream, offset, whence);
}

int32_t registeredTell(ResourceStream* stream) { return stream && streamCallbacks.tell ? streamCallbacks.tell(stream) : 0; }

void useMemorySong(const unsigned char* data, std::size_t size) {
    setMemorySong(data, size);
    setStreamCallbacks(openMemoryStream, closeImageStream, readImageStream, seekImageStream, tellImageStream);
}
