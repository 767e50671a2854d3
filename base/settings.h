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

// The picture's own size: the window and display mode it asks for, and what every other drawable
// size is measured against.
inline constexpr int pictureWidth = 1024;
inline constexpr int pictureHeight = 768;

inline constexpr ShowSettings showSettings{pictureWidth, pictureHeight, 32, true, 1, 2};

// The Windows program draws only at the display mode it sets, the show's own 1024 x 768; the other
// platforms draw into a drawable of any size (and pay for the code that follows it). The build
// says which (CMakeLists.txt), so that the fixed size costs the shipped program no code.
inline constexpr bool drawsAnySize = ZARNEX_DRAWS_ANY_SIZE != 0;
