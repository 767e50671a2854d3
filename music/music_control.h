// Music start and stop, the show's only contact with the music engine.
#pragma once

// Registers the platform's song source as the engine's stream operations (musicStart does it
// first; tools and tests that play the linked-in song call it themselves).
void usePlatformSong();

void musicStart();
void musicStop();
