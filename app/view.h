// The show's view of a drawable: where the 4:3 picture sits in it, and the viewport and
// projection that draw it there.
#pragma once

// Where the 4:3 picture sits in a drawable of this size (pixels, origin bottom-left).
struct ViewRect {
    int x, y, width, height;
};
inline ViewRect pictureRect(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // The largest 4:3 rectangle, centred; the rest stays black (every frame clears to black).
    int w = width, h = height;
    if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4)
        w = static_cast<int>((static_cast<long>(height) * 4 + 1) / 3);
    else
        h = static_cast<int>((static_cast<long>(width) * 3 + 2) / 4);
    return ViewRect{(width - w) / 2, (height - h) / 2, w, h};
}

// For a drawable (client) size of any shape: the viewport on the picture's rectangle, black bars
// beside it, the standard perspective projection; returns the drawn pixels per pixel of the
// picture (Show::pixelScale). Where only the 1024 x 768 mode is drawn (drawsAnySize false) the
// client area is the viewport, its own aspect the projection's, and the scale is 1.
float resizeView(int width, int height);
