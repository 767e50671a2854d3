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
