// Show time, the scene schedule, start-up with its progress bar, and shut-down.
#include "app/show.h"

#include "app/captions.h"
#include "base/platform.h"
#include "base/settings.h"
#include "geometry/metaball_field.h"
#include "music/music_control.h"
#include "scenes/scenes.h"
#include "text2d/font_atlas.h"
#include "text2d/screen.h"

#include <initializer_list>

float showTime = 0.0f;
FontAtlas* fontAtlas = nullptr;
MetaballField* metaballField = nullptr;

namespace {
const ScheduleEntry schedule[] = {
    {0.0f, 15.0f, drawIntroScene},    {15.0f, 53.0f, drawLatticeScene}, {53.0f, 82.0f, drawMetaballScene},
    {82.0f, 93.0f, drawStarScene},    {93.0f, 123.0f, drawTentacleScene}, {123.0f, showEnd, drawStarScene},
};

bool clockLatched = false;
float lastReading = 0.0f;
}  // namespace

const ScheduleEntry* scheduledScene(float t) {
    for (const ScheduleEntry& entry : schedule)
        if (t < entry.end) return &entry;
    return nullptr;
}

bool renderFrame() {
    if (!clockLatched) {
        lastReading = static_cast<float>(clockSeconds());
        clockLatched = true;
    }
    // Readings are rounded to single precision before the difference is taken.
    const float now = static_cast<float>(clockSeconds());
    const float dt = now - lastReading;
    lastReading = now;
    showTime = showTime + dt * showSpeed;

    const ScheduleEntry* entry = scheduledScene(showTime);
    if (!entry) return false;
    entry->draw(showTime - entry->start);
    drawCaptions(showTime, *fontAtlas);
    return true;
}

void startShow(RenderWindow& window) {
    drawProgress(window, 0.0f);
    for (float step : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}) drawProgress(window, step);
    metaballField = new MetaballField(6 * showSettings.polygonCount + 10, 2.0f, 5);
    drawProgress(window, 0.8f);
    fontAtlas = new FontAtlas("Arial", 42, true, false);
    drawProgress(window, 0.9f);
    setTexturing(true);
    drawProgress(window, 1.0f);
    musicStart();
}

void endShow() {
    musicStop();
    delete metaballField;
    metaballField = nullptr;
    delete fontAtlas;
    fontAtlas = nullptr;
}
