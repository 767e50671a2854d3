// Show time, the scene schedule, start-up and shut-down.
#pragma once

#include "scenes/scenes.h"

class RenderWindow;

extern float showTime;
inline constexpr float showSpeed = 1.0f;
inline constexpr float showEnd = 136.0f;

// What the scenes draw with: built by startShow, released by endShow (null pointers meanwhile).
// The spin grows by spinStep after every frame of a scene that turns the cubes.
extern SceneInputs sceneInputs;
inline constexpr float spinStep = 0.2f;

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

// Start-up without the music, one step per call from step 0 on, each ending with the progress
// bar drawn and presented; false, doing nothing, once no step is left. A page runs one step per
// animation frame, so that the bar is seen between them.
bool loadShowStep(RenderWindow& window, int step);
// Every loading step, then the music.
void startShow(RenderWindow& window);
bool renderFrame();
void endShow();
