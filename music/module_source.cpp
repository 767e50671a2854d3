// Streams over a byte image in memory: the song resource, the linked-in song or a caller's buffer.
#include "music/module_source.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zx {

// Serves reads from memory by copying bytes out and moving one position, which reads and seeks
// keep between 0 and size. The stream object is freed on close, its bytes are not. The reader form
// passes the same stream through untyped callbacks, so both share that position.
ResourceStream* newResourceStream(const unsigned char* data, std::size_t size) {
    const std::size_t limit = std::numeric_limits<int32_t>::max();
    return new ResourceStream{static_cast<int32_t>(std::min(size, limit)), 0, data};
}

void closeImageStream(ResourceStream* stream) { delete stream; }

int32_t readImageStream(void* destination, int32_t count, ResourceStream* stream) {
    if (count <= 0 || !stream->data) return 0;
    // Cuts a read at the end: size 100, position 90, count 20 copies 10, and the next read returns
    // 0.
    count = std::min(count, stream->size - stream->position);
    std::memcpy(destination, stream->data + stream->position, static_cast<std::size_t>(count));
    stream->position += count;
    return count;
}

void seekImageStream(ResourceStream* stream, int32_t offset, int8_t whence) {
    // 64 bits, so that base + offset cannot overflow before the clamp.
    int64_t base;
    switch (whence) {
        case 0: base = 0; break;
        case 1: base = stream->position; break;
        case 2: base = stream->size; break;
        default: return;
    }
    // A position before the start is taken as the start.
    stream->position = static_cast<int32_t>(std::clamp<int64_t>(base + offset, 0, stream->size));
}

int32_t tellImageStream(ResourceStream* stream) { return stream->position; }

ModuleReader imageReader(ResourceStream& stream) {
    // The lambdas capture nothing, so they convert to plain function pointers; the stream must
    // outlive the reader.
    return {&stream,
            [](void* destination, int32_t count, void* s) {
                return readImageStream(destination, count, static_cast<ResourceStream*>(s));
            },
            [](void* s, int32_t offset, int8_t whence) {
                seekImageStream(static_cast<ResourceStream*>(s), offset, whence);
            },
            [](void* s) { return tellImageStream(static_cast<ResourceStream*>(s)); }};
}

}  // namespace zx
