// What the loader reads a module from: a reader (three operations over the caller's stream), and
// the byte-image stream that serves songs held in memory (a buffer, the linked-in song, a
// resource).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zx {

// A stream the caller hands the loader: read, seek (whence 0 start, 1 here, 2 end) and tell over
// the caller's own state. The loader neither opens nor closes it.
struct ModuleReader {
    void* stream;
    int32_t (*read)(void* destination, int32_t count, void* stream);
    void (*seek)(void* stream, int32_t offset, int8_t whence);
    int32_t (*tell)(void* stream);
};

// A read position over a byte image that stays mapped while it is read; the image is not owned.
struct ResourceStream {
    int32_t size;
    int32_t position;
    const unsigned char* data;
};

// A stream over a byte image, as the open operations create it (sizes above 2 GiB are cut).
ResourceStream* newResourceStream(const unsigned char* data, std::size_t size);
// The four operations shared by every byte-image stream.
void closeImageStream(ResourceStream* stream);
int32_t readImageStream(void* destination, int32_t count, ResourceStream* stream);
void seekImageStream(ResourceStream* stream, int32_t offset, int8_t whence);
int32_t tellImageStream(ResourceStream* stream);
// A reader over an image stream that the caller keeps.
ModuleReader imageReader(ResourceStream& stream);

}  // namespace zx
