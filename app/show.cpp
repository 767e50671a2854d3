// Show time, the scene schedule, start-up with its progress bar, and shut-down.
#include "app/show.h"

#include "app/captions.h"
#include "base/platform.h"
#include "base/settings.h"
#include "geometry/metaball_field.h"
#include "playback/music_control.h"
#include "text2d/font_atlas.h"
#include "text2d/screen.h"

namespace {
// A table laid out by hand.
// clang-format off
const ScheduleEntry schedule[] = {
    {0.0f, 15.0f, drawIntroScene, false},   {15.0f, 53.0f, drawLatticeScene, true},
    {53.0f, 82.0f, drawMetaballScene, false}, {82.0f, 93.0f, drawStarScene, true},
    // The tentacles do not show the spin; it keeps counting their frames for the star that follows.
    {93.0f, 123.0f, drawTentacleScene, true}, {123.0f, showEnd, drawStarScene, true},
};
// clang-format on

// Below the picture's own size the 1024 x 768 atlas is only minified.
float fontScale(const Show& show) { return drawsAnySize && show.pixelScale > 1.0f ? show.pixelScale : 1.0f; }
FontAtlas* newShowFont(Show& show) {
    show.atlasScale = fontScale(show);
    return new FontAtlas("Arial", 42, true, false, show.atlasScale);
}

// A drawable resized to another scale gets its captions drawn for it. The new atlas is built
// while the old one still draws, and replaces it only once it exists: a failed build (a larger
// bitmap refused) leaves the old one in use, minified or magnified, and the show goes on.
void refitFont(Show& show) {
    FontAtlas* font = nullptr;
    try {
        font = newShowFont(show);
    } catch (...) {
        return;
    }
    delete show.scene.font;
    show.scene.font = font;
}
}  // namespace

Show::Show() = default;

const ScheduleEntry* scheduledScene(float t) {
    for (const ScheduleEntry& entry : schedule)
        if (t < entry.end) return &entry;
    return nullptr;
}

bool renderFrame(Show& show) {
    if (!show.clockHeld) {
        if (!show.clockLatched) {
            show.lastReading = static_cast<float>(clockSeconds());
            show.clockLatched = true;
        }
        show.time = stepShowTime(show.time, show.lastReading, clockSeconds());
    }

    const ScheduleEntry* entry = scheduledScene(show.time);
    if (!entry) return false;
    if (drawsAnySize && show.atlasScale != fontScale(show)) refitFont(show);
    entry->draw(show.scene, show.time - entry->start);
    show.scene.spin = spinAfter(*entry, show.scene.spin);
    drawCaptions(show.time, *show.scene.font);
    return true;
}

// Steps 0 to 7 only draw the bar; the bar after step i is at i / 10, rounded to the same float
// as the literal tenths.
bool loadShowStep(Show& show, int step) {
    if (step < 0 || step > 10) return false;
    if (step == 8) show.scene.field = new MetaballField(6 * showSettings.polygonCount + 10, 2.0f, 5);
    if (step == 9) show.scene.font = newShowFont(show);
    if (step == 10) setTexturing(true);
    drawProgress(static_cast<float>(step) / 10.0f, show.pixelScale);
    show.window->swapBuffers();
    return true;
}

const char* startShowMusic(Show& show) {
    show.music = new ShowMusic;
    return musicStart(*show.music) == MusicStatus::noSoundDevice ? noSoundDeviceText : nullptr;
}

void startShow(Show& show) {
    for (int step = 0; loadShowStep(show, step); ++step) {
    }
    if (const char* failure = startShowMusic(show)) throw failure;
}

void endShow(Show& show) {
    if (show.music) {
        musicStop(*show.music);
        delete show.music;
        show.music = nullptr;
    }
    delete show.scene.field;
    show.scene.field = nullptr;
    delete show.scene.font;
    show.scene.font = nullptr;
}
