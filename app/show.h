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

void startShow(RenderWindow& window);
bool renderFrame();
void endShow();
