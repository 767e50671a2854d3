// Fuzz target: any bytes through the loader, then freed.
#include "music/xm_loader.h"

#include <cstddef>
#include <cstdint>

using namespace zx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    freeModule(loadModuleBytes(data, size));
    return 0;
}
