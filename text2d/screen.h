// Screen-space drawing: orthographic screen space, the texturing switch and the progress bar.
#pragma once

void beginScreen(float width, float height);
void beginScreenRect(float left, float bottom, float right, float top);
void endScreen();
void setTexturing(bool on);
// The bar at fraction of its length over a cleared frame, which the caller presents; its frame's
// line is 2 pixels of the 1024 x 768 picture wide, pixelScale drawn pixels each (the show's,
// app/show.h).
void drawProgress(float fraction, float pixelScale);

// Right end of the progress bar's fill, in bar units.
int progressFillEnd(float fraction);
