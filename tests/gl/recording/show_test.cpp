// The show's run on the recording GL and the test platform: start-up order with its progress
// bar, the clock arithmetic, the end of the show, the message loop and the error path.
#include "app/entry.h"
#include "app/render_window.h"
#include "app/show.h"
#include "tests/support/recording_gl.h"
#include "tests/support/test_platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {
// Right ends of the progress fills drawn so far, and where other calls fell between them.
std::vector<int> fillEnds() {
    std::vector<int> ends;
    const auto& calls = glCalls();
    for (size_t i = 0; i + 2 < calls.size(); ++i)
        if (calls[i].name == "glBegin" && calls[i].args[0] == GL_QUADS && calls[i + 1].name == "glVertex2i" &&
            calls[i + 1].args == std::vector<double>{30, 500})
            ends.push_back(static_cast<int>(calls[i + 2].args[0]));
    return ends;
}

int barsBefore(const std::string& name) {
    int bars = 0;
    for (const GlCall& c : glCalls()) {
        if (c.name == name) return bars;
        if (c.name == "glLineWidth" && c.args[0] == 2) ++bars;
    }
    return -1;
}
}  // namespace

// One walk through a whole run: the show's state is program-wide, as in the real program.
TEST(Show, StartUpFramesAndEnd) {
    testPlatform::reset();
    keyState = new unsigned char[256]();
    RenderWindow window("Zarnex", 1024, 768, 32, true);
    clearGlCalls();

    startShow(window);
    EXPECT_EQ(fillEnds(), (std::vector<int>{138, 198, 258, 318, 378, 438, 498, 557, 618, 677, 738}));
    EXPECT_EQ(testPlatform::swaps, 11);
    ASSERT_NE(sceneInputs.field, nullptr);
    ASSERT_NE(sceneInputs.font, nullptr);
    EXPECT_EQ(barsBefore("glGenTextures"), 9);  // the atlas texture: after bar 0.8, before bar 0.9
    // Texturing is switched on after bar 0.9 and stays on through bar 1.
    const auto& calls = glCalls();
    size_t lastBar = 0;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "glLineWidth" && calls[i].args[0] == 2) lastBar = i;
    ASSERT_GT(lastBar, 3u);
    ASSERT_EQ(calls[lastBar - 11].name, "glClear");
    EXPECT_EQ(calls[lastBar - 12].name, "glEnable");  // setTexturing(true) just before bar 1
    EXPECT_EQ(calls[lastBar - 12].args[0], GL_TEXTURE_2D);

    // First frame: two readings back to back, show time (nearly) 0.
    const long double base = 1048576.0L;
    testPlatform::clock = base - 10.0L;
    EXPECT_TRUE(renderFrame());
    EXPECT_EQ(showTime, 0.0f);

    // A stall: the whole gap lands in one frame.
    testPlatform::clock = base;
    EXPECT_TRUE(renderFrame());
    EXPECT_EQ(showTime, 10.0f);
    // Readings are rounded to single precision before their difference: near 2^20 s the steps are 1/8 s.
    const float before = showTime;
    testPlatform::clock = base + 0.05L;  // rounds to the same float reading
    EXPECT_TRUE(renderFrame());
    EXPECT_EQ(showTime, before);
    testPlatform::clock = base + 0.1L;  // rounds up to the next float, 0.125 further
    EXPECT_TRUE(renderFrame());
    EXPECT_EQ(showTime, before + 0.125f);

    // Escape held: the loop runs exactly one more frame and swap.
    testPlatform::swaps = 0;
    keyState[escapeKey] = 1;
    runMessageLoop(window);
    EXPECT_EQ(testPlatform::swaps, 1);
    EXPECT_EQ(testPlatform::pumps, 1);
    keyState[escapeKey] = 0;

    // A tap: Escape pressed and released within one drain still ends the show after that pass.
    // Another key's tap does not.
    testPlatform::swaps = 0;
    testPlatform::pumps = 0;
    testPlatform::quitAfterPumps = 3;
    testPlatform::queuedKeys = {{'A', true}, {'A', false}};
    runMessageLoop(window);
    EXPECT_EQ(testPlatform::swaps, 3);
    testPlatform::swaps = 0;
    testPlatform::pumps = 0;
    testPlatform::queuedKeys = {{escapeKey, true}, {escapeKey, false}};
    runMessageLoop(window);
    EXPECT_EQ(testPlatform::swaps, 1);
    EXPECT_TRUE(escapeUp());

    // The quit message: the pass that sees it still renders and swaps.
    testPlatform::swaps = 0;
    testPlatform::pumps = 0;
    testPlatform::quitAfterPumps = 2;
    runMessageLoop(window);
    EXPECT_EQ(testPlatform::swaps, 2);

    // At 136 s nothing is drawn and the show reports its end; the loop swaps once more.
    testPlatform::clock = base + (136.0L - static_cast<long double>(showTime)) + 1.0L;
    clearGlCalls();
    EXPECT_FALSE(renderFrame());
    EXPECT_GE(showTime, showEnd);
    EXPECT_TRUE(glCalls().empty()) << callNames();
    testPlatform::swaps = 0;
    testPlatform::quitAfterPumps = 0;
    runMessageLoop(window);
    EXPECT_EQ(testPlatform::swaps, 1);

    endShow();
    EXPECT_EQ(sceneInputs.field, nullptr);
    EXPECT_EQ(sceneInputs.font, nullptr);
    EXPECT_TRUE(liveTextureNames().empty());
    delete[] keyState;
    keyState = nullptr;
}

TEST(Entry, StartUpFailureReachesErrorBoxAndExitsZero) {
    testPlatform::reset();
    testPlatform::windowFailure = "Create window failed";
    EXPECT_EQ(runShow(), 0);
    EXPECT_EQ(testPlatform::errorBoxes, 1);
    EXPECT_EQ(testPlatform::errorText, "Create window failed");
    EXPECT_EQ(keyState, nullptr);
    testPlatform::reset();
}

TEST(Keys, CodesAbove255AreIgnored) {
    keyState = new unsigned char[256]();
    setKey(27, true);
    EXPECT_FALSE(escapeUp());
    setKey(27, false);
    EXPECT_TRUE(escapeUp());
    setKey(256 + 27, true);  // would alias Escape if it were masked to a byte
    setKey(0xFFFF, true);
    EXPECT_TRUE(escapeUp());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(keyState[i], 0) << i;
    delete[] keyState;
    keyState = nullptr;
}
