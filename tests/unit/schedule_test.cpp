// The show's schedule: which scene a show time selects and the local time it passes.
#include "app/show.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

TEST(Schedule, PicksSceneAndLocalTime) {
    struct Case {
        float t;
        SceneRenderer scene;
        float local;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0.0f, drawIntroScene, 0.0f},         {14.99f, drawIntroScene, 14.99f},   {15.0f, drawLatticeScene, 0.0f},
        {53.0f, drawMetaballScene, 0.0f},     {82.0f, drawStarScene, 0.0f},       {93.0f, drawTentacleScene, 0.0f},
        {122.99f, drawTentacleScene, 29.99f}, {123.0f, drawStarScene, 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ScheduleEntry* entry = scheduledScene(c.t);
        ASSERT_NE(entry, nullptr) << c.t;
        EXPECT_EQ(entry->draw, c.scene) << c.t;
        EXPECT_FLOAT_EQ(c.t - entry->start, c.local) << c.t;
    }
    EXPECT_EQ(scheduledScene(136.0f), nullptr);
    EXPECT_EQ(scheduledScene(500.0f), nullptr);
}

TEST(Schedule, CubeScenesTurnTheSpin) {
    // The lattice, star and tentacle frames turn it (the tentacles for the star that follows);
    // the intro and the metaballs leave it.
    struct Case {
        float t;
        float turn;
    };
    for (const Case& c : {Case{1, 0}, Case{20, 0.2f}, Case{60, 0}, Case{85, 0.2f}, Case{100, 0.2f}, Case{130, 0.2f}})
        EXPECT_EQ(spinAfter(*scheduledScene(c.t), 30.0f), 30.0f + c.turn) << c.t;
}
