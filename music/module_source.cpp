// The registered stream operations and the wrappers through which the engine reads.
#include "music/module_source.h"

namespace {
StreamCallbacks callbacks{};
}

void setStreamCallbacks(OpenStreamFunction open, CloseStreamFunction close, ReadStreamFunction read,
                        SeekStreamFunction seek, TellStreamFunction tell) {
    if (open && close && read && seek && tell)
        callbacks = {open, close, read, seek, tell};
    else
        callbacks = {};
}

bool streamCallbacksRegistered() { return callbacks.open != nullptr; }

ResourceStream* streamOpen(ResourceName name) { return callbacks.open ? callbacks.open(name) : nullptr; }

void streamClose(ResourceStream* stream) {
    if (stream && callbacks.close) callbacks.close(stream);
}

int32_t streamRead(void* destination, int32_t count, ResourceStream* stream) {
    return stream && callbacks.read ? callbacks.read(destination, count, stream) : 0;
}

void streamSeek(ResourceStream* stream, int32_t offset, int8_t whence) {
    if (stream && callbacks.seek) callbacks.seek(stream, offset, whence);
}

int32_t streamTell(ResourceStream* stream) { return stream && callbacks.tell ? callbacks.tell(stream) : 0; }

void useMemorySong(const unsigned char* data, std::size_t size) {
    setMemorySong(data, size);
    setStreamCallbacks(openMemoryStream, closeStream, readStream, seekStream, tellStream);
}
