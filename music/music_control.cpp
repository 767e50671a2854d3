// Placeholder until the music is wired to a device.
#include "music/music_control.h"

void musicStart() {}
void musicStop() {}
