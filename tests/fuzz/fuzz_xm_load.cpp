// Fuzz target: any bytes through the loader, then freed.
#include "music/module_source.h"
#include "music/xm_loader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useMemorySong(data, size);
    freeModule(loadModule("fuzz"));
    return 0;
}
