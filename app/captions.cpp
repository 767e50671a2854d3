// Placeholder until the overlay is built.
#include "app/captions.h"

void drawCaptions(float, FontAtlas&) {}
