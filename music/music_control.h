// Music start and stop, the show's only contact with the music engine.
#pragma once

void musicStart();
void musicStop();
