// The show's fixed settings: nothing reads them from outside or changes them at run time.
#pragma once

struct ShowSettings {
    int width;
    int height;
    int colorBits;
    bool fullScreen;
    int textureQuality;
    int polygonCount;
};

inline constexpr ShowSettings showSettings{1024, 768, 32, true, 1, 2};

// The Windows program draws only at the display mode it sets, the show's own 1024 x 768; the other
// platforms draw into a drawable of any size (and pay for the code that follows it). The build
// says which (CMakeLists.txt), so that the fixed size costs the shipped program no code.
inline constexpr bool drawsAnySize = ZARNEX_DRAWS_ANY_SIZE != 0;
