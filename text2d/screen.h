// Screen-space drawing: orthographic screen space, the texturing switch and the progress bar.
#pragma once

class RenderWindow;

// Drawn pixels per pixel of the 1024 x 768 picture, set by the view: what is tied to pixels
// (line widths, the font atlas) follows it.
extern float pixelScale;

void beginScreen(float width, float height);
void beginScreenRect(float left, float bottom, float right, float top);
void endScreen();
void setTexturing(bool on);
void drawProgress(RenderWindow& window, float fraction);

// Right end of the progress bar's fill, in bar units.
int progressFillEnd(float fraction);
