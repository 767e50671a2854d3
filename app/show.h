// Show time, the scene schedule, start-up and shut-down.
#pragma once

#include "scenes/scenes.h"

class RenderWindow;
struct ShowMusic;

inline constexpr float showSpeed = 1.0f;
inline constexpr float showEnd = 136.0f;
inline constexpr float spinStep = 0.2f;

// Everything the show keeps from one frame to the next, in one record: whoever runs the show owns
// it (the entry point, the page, a test) and hands it to every step (app/entry.h).
struct Show {
    // Out of line: the shipped program then sets the record up with a few stores rather than a
    // copy of a whole initial image kept in its data.
    Show();
    RenderWindow* window = nullptr;  // from openShowWindow to finishShow
    ShowMusic* music = nullptr;      // from startShowMusic to endShow
    // Drawn pixels per pixel of the 1024 x 768 picture, set by the view: what is tied to pixels
    // (line widths, the font atlas) follows it.
    float pixelScale = 1.0f;
    // The scale the atlas was last built for, or tried: a failed rebuild is not tried again
    // every frame.
    float atlasScale = 1.0f;
    float time = 0.0f;
    // The clock: the last reading, rounded to single precision, and whether the first frame has
    // taken one yet.
    float lastReading = 0.0f;
    bool clockLatched = false;
    // Show time stands still: the page's test hook draws fixed show times (placeShow).
    bool clockHeld = false;
    // An Escape key-down since the loop last looked: a quick tap is pressed and released within
    // one drain of the queue, and the key's state alone would forget it.
    bool escapePressed = false;
    // What the scenes draw with: built by start-up, released by endShow (null pointers meanwhile).
    // The spin grows by spinStep after every frame of a scene that turns the cubes.
    SceneInputs scene{nullptr, nullptr, 0.0f};
    // Key-down flags indexed by Windows virtual-key code, as the window's events report them
    // (applyEvents, app/entry.h).
    unsigned char keys[256] = {};
};

struct ScheduleEntry {
    float start;
    float end;
    SceneRenderer draw;
    bool turnsCubes;  // the spin angle turns on after each of its frames
};

// The entry of the schedule whose interval holds time t, or null once the show is over.
const ScheduleEntry* scheduledScene(float t);

// The clock step of every frame: show time advanced by the difference of two clock readings, each
// rounded to single precision first; lastReading becomes this one. The show and the capture's
// timeline both step through it.
inline float stepShowTime(float time, float& lastReading, long double reading) {
    const float now = static_cast<float>(reading);
    const float dt = now - lastReading;
    lastReading = now;
    return time + dt * showSpeed;
}
// The spin angle after one frame of entry.
inline float spinAfter(const ScheduleEntry& entry, float spin) { return entry.turnsCubes ? spin + spinStep : spin; }

// Puts a show that has not drawn yet at show time t with the cube scenes' spin, as a run from the
// start would have reached them: the capture starts there, the page's test hook draws there.
inline void placeShow(Show& show, float t, float spin) {
    show.time = t;
    show.scene.spin = spin;
}

// Start-up without the music, one step per call from step 0 on, each ending with the progress
// bar drawn and presented in the show's window; false, doing nothing, once no step is left. A page
// runs one step per animation frame, so that the bar is seen between them.
bool loadShowStep(Show& show, int step);
// The last step of start-up: the song starts playing (playback/music_control.h). Returns null, or
// "Failed to init sound system" when no sound device opened and nothing plays: the caller decides
// whether the show goes on.
const char* startShowMusic(Show& show);
// Every loading step, then the music; throws "Failed to init sound system" without a sound device.
void startShow(Show& show);
// One frame at the clock's reading; false, drawing nothing, once the show is over.
bool renderFrame(Show& show);
// Stops the music (the mixing thread joined, the device closed) and releases the field and the
// atlas; safe on a show that is partly started or already ended.
void endShow(Show& show);
