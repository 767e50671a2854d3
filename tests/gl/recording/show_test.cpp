// The show's run on the recording GL and the test platform: start-up order with its progress
// bar, the clock arithmetic, the end of the show, the message loop, the keys, an atlas refused at
// a change of scale and the error paths.
#include "app/entry.h"
#include "app/show.h"
#include "base/settings.h"
#include "gfx/texture.h"
#include "tests/support/recording_gl.h"
#include "tests/support/test_platform.h"
#include "tests/support/test_wave_device.h"
#include "text2d/font_atlas.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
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

using Calls = std::vector<std::string>;

// The drawable takes a new size, as the window's pump reports it.
void resize(Show& show, int width, int height) {
    WindowEvents events;
    reportSize(events, width, height);
    applyEvents(show, events);
}

int barsBefore(const std::string& name) {
    int bars = 0;
    for (const GlCall& c : glCalls()) {
        if (c.name == name) return bars;
        if (c.name == "glLineWidth" && c.args[0] == 2) ++bars;
    }
    return -1;
}

// The show has ended in order, nothing of it left: the ring taken back from the device (the mixing
// thread joined first) and the device closed last, where music played.
void expectEnded(const Show& show, bool musicPlayed = true) {
    const std::vector<std::string> calls = testWaveDevice::calls();
    if (musicPlayed) {
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "close");
        EXPECT_NE(std::find(calls.begin(), calls.end(), "unprepare"), calls.end());
    }
    EXPECT_EQ(show.window, nullptr);
    EXPECT_EQ(show.scene.field, nullptr);
    EXPECT_EQ(show.scene.font, nullptr);
    EXPECT_EQ(show.music, nullptr);
    EXPECT_TRUE(liveTextureNames().empty());
}
}  // namespace

// One walk through a whole run.
TEST(Show, StartUpFramesAndEnd) {
    testPlatform::reset();
    testWaveDevice::reset();
    Show show;
    openShowWindow(show, ScreenMode{true, false});
    clearGlCalls();

    startShow(show);
    EXPECT_EQ(fillEnds(), (std::vector<int>{138, 198, 258, 318, 378, 438, 498, 557, 618, 677, 738}));
    EXPECT_EQ(testPlatform::swaps, 11);
    ASSERT_NE(show.scene.field, nullptr);
    ASSERT_NE(show.scene.font, nullptr);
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
    EXPECT_TRUE(renderFrame(show));
    EXPECT_EQ(show.time, 0.0f);

    // A stall: the whole gap lands in one frame.
    testPlatform::clock = base;
    EXPECT_TRUE(renderFrame(show));
    EXPECT_EQ(show.time, 10.0f);
    // Readings are rounded to single precision before their difference: near 2^20 s the steps are 1/8 s.
    const float before = show.time;
    testPlatform::clock = base + 0.05L;  // rounds to the same float reading
    EXPECT_TRUE(renderFrame(show));
    EXPECT_EQ(show.time, before);
    testPlatform::clock = base + 0.1L;  // rounds up to the next float, 0.125 further
    EXPECT_TRUE(renderFrame(show));
    EXPECT_EQ(show.time, before + 0.125f);

    // Escape held: the loop runs exactly one more frame and swap.
    testPlatform::swaps = 0;
    show.keys[escapeKey] = 1;
    runMessageLoop(show);
    EXPECT_EQ(testPlatform::swaps, 1);
    EXPECT_EQ(testPlatform::pumps, 1);
    show.keys[escapeKey] = 0;

    // A tap: Escape pressed and released within one drain still ends the show after that pass.
    // Another key's tap does not.
    testPlatform::swaps = 0;
    testPlatform::pumps = 0;
    testPlatform::quitAfterPumps = 3;
    testPlatform::queuedKeys = {{'A', true}, {'A', false}};
    runMessageLoop(show);
    EXPECT_EQ(testPlatform::swaps, 3);
    testPlatform::swaps = 0;
    testPlatform::pumps = 0;
    testPlatform::queuedKeys = {{escapeKey, true}, {escapeKey, false}};
    runMessageLoop(show);
    EXPECT_EQ(testPlatform::swaps, 1);
    EXPECT_TRUE(escapeUp(show));

    // The quit message: the pass that sees it still renders and swaps.
    testPlatform::swaps = 0;
    testPlatform::pumps = 0;
    testPlatform::quitAfterPumps = 2;
    runMessageLoop(show);
    EXPECT_EQ(testPlatform::swaps, 2);

    // At 136 s nothing is drawn and the show reports its end; the loop swaps once more.
    testPlatform::clock = base + (136.0L - static_cast<long double>(show.time)) + 1.0L;
    clearGlCalls();
    EXPECT_FALSE(renderFrame(show));
    EXPECT_GE(show.time, showEnd);
    EXPECT_TRUE(glCalls().empty()) << callNames();
    testPlatform::swaps = 0;
    testPlatform::quitAfterPumps = 0;
    runMessageLoop(show);
    EXPECT_EQ(testPlatform::swaps, 1);

    finishShow(show);
    expectEnded(show);
}

// A failure is shown first, over the last frame and with the music still playing (the box is
// modal), then the show ends in order: a window refused before anything else, and a failure in
// the loop.
TEST(Entry, ErrorBoxComesFirstThenTheShowEnds) {
    struct Case {
        const char* windowFailure;
        const char* pumpFailure;
    } cases[] = {{"Create window failed", nullptr}, {nullptr, "Lost the display"}};
    for (const Case& c : cases) {
        testPlatform::reset();
        testWaveDevice::reset();
        testPlatform::windowFailure = c.windowFailure;
        testPlatform::pumpFailure = c.pumpFailure;
        Show show;
        EXPECT_EQ(runShow(show, ScreenMode{false, false}), 0);
        EXPECT_EQ(testPlatform::errorBoxes, 1);
        const char* text = c.windowFailure ? c.windowFailure : c.pumpFailure;
        EXPECT_EQ(testPlatform::errorText, text);
        EXPECT_EQ(testPlatform::windowAtError != nullptr, c.pumpFailure != nullptr) << text;
        if (c.pumpFailure) {
            Calls atError = testPlatform::deviceCallsAtError;
            std::erase(atError, "priority");  // the mixing thread's own call comes whenever it starts
            EXPECT_EQ(atError, (Calls{"open", "prepare", "start"})) << text;
            const Calls calls = testWaveDevice::calls();
            ASSERT_GE(calls.size(), 3u);
            EXPECT_EQ(Calls(calls.end() - 3, calls.end()), (Calls{"unprepare", "reset", "close"})) << text;
        }
        expectEnded(show, c.pumpFailure != nullptr);
    }
    testPlatform::reset();
}

// The raster refuses the atlas for a new scale: the old atlas goes on drawing the captions and
// frames go on, the same scale is not tried every frame, the next change of scale builds again,
// and the show ends with nothing left. Where only the mode is drawn the atlas is never rebuilt.
TEST(Show, AtlasRefusedAtAChangeOfScaleLeavesTheOldOneInUse) {
    testPlatform::reset();
    testWaveDevice::reset();
    Show show;
    beginShow(show, ScreenMode{false, false});
    FontAtlas* const first = show.scene.font;
    const unsigned firstTexture = first->texture->id;
    testPlatform::clock = 0.0L;
    ASSERT_TRUE(renderFrame(show));

    testPlatform::rasterFailure = "Font failed to create memory DIB section";
    resize(show, 2048, 1536);
    const int rasters = testPlatform::rasters;
    for (long double t : {2.0L, 2.5L}) {
        testPlatform::clock = t;  // a caption is up from 1 s to 6 s
        clearGlCalls();
        ASSERT_TRUE(renderFrame(show)) << static_cast<double>(t);
        EXPECT_EQ(show.scene.font, first);
        EXPECT_EQ(first->scale, 1.0f);
        const auto binds = callsNamed("glBindTexture");
        ASSERT_FALSE(binds.empty());
        EXPECT_EQ(binds.back().args[1], firstTexture);
    }
    // The layout's raster and the refused one, once.
    EXPECT_EQ(testPlatform::rasters, rasters + (drawsAnySize ? 2 : 0));

    testPlatform::rasterFailure = nullptr;
    resize(show, 2560, 1440);
    testPlatform::clock = 3.0L;
    ASSERT_TRUE(renderFrame(show));
    EXPECT_EQ(show.scene.font->scale, drawsAnySize ? 1.875f : 1.0f);
    EXPECT_EQ(liveTextureNames().size(), 1u);  // the old atlas's texture went with it
    if (!drawsAnySize) {
        EXPECT_EQ(testPlatform::rasters, rasters);
    }

    testPlatform::quitAfterPumps = testPlatform::pumps + 1;
    runMessageLoop(show);
    finishShow(show);
    expectEnded(show);
    testPlatform::reset();
}

// The window's events reach the show: keys by code, the last event of a code counting, codes of
// 256 and above ignored, an Escape tap remembered; a new drawable size sets the view and its
// scale; quit is passed on.
TEST(Events, KeysSizeAndQuitApplyToTheShow) {
    Show show;
    WindowEvents tap;
    reportKey(tap, escapeKey, true);
    reportKey(tap, escapeKey, false);
    reportKey(tap, 'A', true);
    reportKey(tap, 256 + 27, true);  // would alias Escape if it were masked to a byte
    reportKey(tap, 0xFFFF, true);
    EXPECT_FALSE(applyEvents(show, tap));
    EXPECT_TRUE(escapeUp(show));
    EXPECT_TRUE(show.escapePressed);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(show.keys[i], i == 'A' ? 1 : 0) << i;

    WindowEvents held;
    reportKey(held, escapeKey, true);
    EXPECT_FALSE(applyEvents(show, held));
    EXPECT_FALSE(escapeUp(show));
    EXPECT_EQ(show.keys[unsigned('A')], 1);  // no event: unchanged

    clearGlCalls();
    WindowEvents quit;
    quit.quit = true;
    EXPECT_TRUE(applyEvents(show, quit));
    EXPECT_TRUE(glCalls().empty());  // no size: the view stays
    resize(show, 2048, 1536);
    EXPECT_EQ(callsNamed("glViewport").size(), 1u);
    EXPECT_EQ(show.pixelScale, drawsAnySize ? 2.0f : 1.0f);
}
