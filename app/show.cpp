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

bool loadShowStep(RenderWindow& window, int step) {
    constexpr float barSteps[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    constexpr int barStepCount = sizeof barSteps / sizeof barSteps[0];
    if (step < 0) return false;
    if (step < barStepCount) {
        drawProgress(window, barSteps[step]);
        return true;
    }
    switch (step - barStepCount) {
    case 0:
        metaballField = new MetaballField(6 * showSettings.polygonCount + 10, 2.0f, 5);
        drawProgress(window, 0.8f);
        return true;
    case 1:
        fontAtlas = new FontAtlas("Arial", 42, true, false);
        drawProgress(window, 0.9f);
        return true;
    case 2:
        setTexturing(true);
        drawProgress(window, 1.0f);
        return true;
    default:
        return false;
    }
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
