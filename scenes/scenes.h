// The five scene renderers the schedule picks by time. Each draws one frame at its local time in
// seconds with what the show built for it.
#pragma once

class FontAtlas;
class MetaballField;

// What the scenes draw with, made by the show's start-up.
struct SceneInputs {
    FontAtlas* font;       // the lettering: the intro's and every caption's
    MetaballField* field;  // the metaball scene's field
    float spin;            // degrees the star is turned (see spinAfter in app/show.h)
};

using SceneRenderer = void (*)(const SceneInputs& in, float t);

void drawIntroScene(const SceneInputs& in, float t);
void drawLatticeScene(const SceneInputs& in, float t);
void drawMetaballScene(const SceneInputs& in, float t);
void drawStarScene(const SceneInputs& in, float t);
void drawTentacleScene(const SceneInputs& in, float t);

// The metaball scene's five balls at local time t.
void placeMetaballs(MetaballField& field, float t);
