// Show time, the scene schedule, start-up and shut-down.
#pragma once

class RenderWindow;
class FontAtlas;
class MetaballField;

extern float showTime;
inline constexpr float showSpeed = 1.0f;
inline constexpr float showEnd = 136.0f;

extern FontAtlas* fontAtlas;
extern MetaballField* metaballField;

using SceneRenderer = void (*)(float localTime);

struct ScheduleEntry {
    float start;
    float end;
    SceneRenderer draw;
};

// The entry of the schedule whose interval holds time t, or null once the show is over.
const ScheduleEntry* scheduledScene(float t);

// Start-up without the music, one step per call from step 0 on, each ending with the progress
// bar drawn and presented; false, doing nothing, once no step is left. A page runs one step per
// animation frame, so that the bar is seen between them.
bool loadShowStep(RenderWindow& window, int step);
// Every loading step, then the music.
void startShow(RenderWindow& window);
bool renderFrame();
void endShow();
