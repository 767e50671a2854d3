// Show time, the scene schedule, start-up with its progress bar, and shut-down.
#include "app/show.h"

#include "app/captions.h"
#include "app/clock.h"
#include "base/settings.h"
#include "geometry/metaball_field.h"
#include "music/music_control.h"
#include "scenes/scenes.h"
#include "text2d/font_atlas.h"
#include "text2d/screen.h"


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

// Steps 0 to 7 only draw the bar; the bar after step i is at i / 10, rounded to the same float
// as the literal tenths.
bool loadShowStep(RenderWindow& window, int step) {
    if (step < 0 || step > 10) return false;
    if (step == 8) metaballField = new MetaballField(6 * showSettings.polygonCount + 10, 2.0f, 5);
    if (step == 9) fontAtlas = new FontAtlas("Arial", 42, true, false);
    if (step == 10) setTexturing(true);
    drawProgress(window, static_cast<float>(step) / 10.0f);
    return true;
}

void startShow(RenderWindow& window) {
    for (int step = 0; loadShowStep(window, step); ++step) {
    }
    musicStart();
}

void endShow() {
    musicStop();
    delete metaballField;
    metaballField = nullptr;
    delete fontAtlas;
    fontAtlas = nullptr;
}
