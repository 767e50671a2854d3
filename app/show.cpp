// Show time, the scene schedule, start-up with its progress bar, and shut-down.
#include "app/show.h"

#include "app/captions.h"
#include "base/platform.h"
#include "base/settings.h"
#include "geometry/metaball_field.h"
#include "playback/music_control.h"
#include "text2d/font_atlas.h"
#include "text2d/screen.h"


float showTime = 0.0f;
SceneInputs sceneInputs = {nullptr, nullptr, 0.0f};

namespace {
const ScheduleEntry schedule[] = {
    {0.0f, 15.0f, drawIntroScene, false},   {15.0f, 53.0f, drawLatticeScene, true},
    {53.0f, 82.0f, drawMetaballScene, false}, {82.0f, 93.0f, drawStarScene, true},
    // The tentacles do not show the spin; it keeps counting their frames for the star that follows.
    {93.0f, 123.0f, drawTentacleScene, true}, {123.0f, showEnd, drawStarScene, true},
};

bool clockLatched = false;
float lastReading = 0.0f;

// Below the picture's own size the 1024 x 768 atlas is only minified.
float fontScale() { return drawsAnySize && pixelScale > 1.0f ? pixelScale : 1.0f; }
FontAtlas* newShowFont() { return new FontAtlas("Arial", 42, true, false, fontScale()); }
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
    showTime = stepShowTime(showTime, lastReading, clockSeconds());

    const ScheduleEntry* entry = scheduledScene(showTime);
    if (!entry) return false;
    // A drawable resized to another scale gets its captions drawn for it.
    if (drawsAnySize && sceneInputs.font && sceneInputs.font->scale != fontScale()) {
        delete sceneInputs.font;
        sceneInputs.font = newShowFont();
    }
    entry->draw(sceneInputs, showTime - entry->start);
    sceneInputs.spin = spinAfter(*entry, sceneInputs.spin);
    drawCaptions(showTime, *sceneInputs.font);
    return true;
}

// Steps 0 to 7 only draw the bar; the bar after step i is at i / 10, rounded to the same float
// as the literal tenths.
bool loadShowStep(RenderWindow& window, int step) {
    if (step < 0 || step > 10) return false;
    if (step == 8) sceneInputs.field = new MetaballField(6 * showSettings.polygonCount + 10, 2.0f, 5);
    if (step == 9) sceneInputs.font = newShowFont();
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
    delete sceneInputs.field;
    sceneInputs.field = nullptr;
    delete sceneInputs.font;
    sceneInputs.font = nullptr;
}
