// The timed caption overlay drawn over every scene frame, and its table.
#pragma once

class FontAtlas;

// One timed caption: when it shows, where its pen starts (overlay units, y upwards), how it drifts.
struct Caption {
    float start;     // show time it becomes visible, seconds
    float duration;  // seconds it stays visible
    float x;
    float y;
    float vx;  // drift, units per second
    float vy;
    float scaleX;  // added to 1
    float scaleY;  // added to 1
    const char* text;
};

inline constexpr int captionCount = 32;
extern const Caption captionTable[captionCount];

// Draws every caption visible at show time t in a 640 x 480 screen space over the scene.
void drawCaptions(float t, FontAtlas& atlas);
