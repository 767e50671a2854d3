// The test platform's raster fault (testPlatform::rasterFailure): this program is linked with the
// native raster's constructor wrapped (tests/CMakeLists.txt), so that a test can have the atlas
// of a larger scale refused as a real raster refuses a bitmap, with the real raster otherwise.
#include "base/platform.h"
#include "tests/support/test_platform.h"
#include "text2d/font_atlas.h"

extern "C" {
void __real__ZN10FontRasterC1EPKcibbi(FontRaster* raster, const char* face, int height, bool bold, bool italic,
                                      int size);

void __wrap__ZN10FontRasterC1EPKcibbi(FontRaster* raster, const char* face, int height, bool bold, bool italic,
                                      int size) {
    ++testPlatform::rasters;
    if (testPlatform::rasterFailure && size > atlasSize) throw testPlatform::rasterFailure;
    __real__ZN10FontRasterC1EPKcibbi(raster, face, height, bold, italic, size);
}
}
