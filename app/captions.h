// The timed caption overlay drawn over every scene frame.
#pragma once

class FontAtlas;

void drawCaptions(float t, FontAtlas& atlas);
