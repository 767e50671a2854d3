// The five scene renderers the schedule picks by time; each takes its local time in seconds.
#pragma once

void drawIntroScene(float t);
void drawLatticeScene(float t);
void drawMetaballScene(float t);
void drawStarScene(float t);
void drawTentacleScene(float t);

class MetaballField;
// The metaball scene's five balls at local time t.
void placeMetaballs(MetaballField& field, float t);
