// The cube primitive and the three cube scenes as call sequences: the cube's vertices, the
// lattice's cubes and camera, the star's arms, the tentacles, the spin angle and the GL state
// every scene leaves behind.
#include "app/show.h"
#include "geometry/metaball_field.h"
#include "scenes/cube.h"
#include "scenes/scenes.h"
#include "tests/support/mat4.h"
#include "tests/support/recording_gl.h"
#include "text2d/font_atlas.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// Replays the recorded matrix calls on the model-view stack (the scenes never switch matrix
// mode) and returns each glVertex3f in eye coordinates.
std::vector<P3> eyeVertices() {
    // Mat4{} serves as the identity here, the same value a recorded glLoadIdentity puts back.
    std::vector<Mat4> stack{Mat4{}};
    std::vector<P3> out;
    for (const GlCall& c : glCalls()) {
        const auto& a = c.args;
        // Fetched anew for each call, because push_back may move the vector's elements and would
        // leave an older reference dangling.
        Mat4& top = stack.back();
        if (c.name == "glLoadIdentity")
            top = Mat4{};
        else if (c.name == "glPushMatrix")
            stack.push_back(top);
        else if (c.name == "glPopMatrix")
            stack.pop_back();
        else if (c.name == "glTranslatef")
            top = top * translation(a[0], a[1], a[2]);
        else if (c.name == "glRotatef")
            top = top * rotation(a[0], a[1], a[2], a[3]);
        else if (c.name == "gluLookAt")
            top = top * lookAt({a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]});
        else if (c.name == "glVertex3f")
            out.push_back(top.apply({a[0], a[1], a[2]}));
    }
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(stack.size(), 1u) << "unbalanced push/pop";
    return out;
}

// Centre and half-edge of each drawn cube (24 vertices apiece).
struct Box {
    // In eye coordinates, so the camera's translation and look-at are already included.
    P3 centre;
    double half;
};
// Cuts the replayed vertices into runs of 24, so boxes come out in drawing order and the tests can
// find a cube by its index.
std::vector<Box> eyeBoxes() {
    const std::vector<P3> v = eyeVertices();
    EXPECT_EQ(v.size() % 24, 0u);
    std::vector<Box> boxes;
    // The bound drops an incomplete last run and gives an empty result when nothing was drawn.
    for (size_t i = 0; i + 23 < v.size(); i += 24) {
        P3 sum;
        for (size_t k = 0; k < 24; ++k) sum = sum + v[i + k];
        // Each of the cube's 8 corners belongs to three faces and so occurs three times among the
        // 24 vertices; the plain mean is therefore the centre.
        const P3 centre = sum * (1.0 / 24);
        // A corner lies half * sqrt(3) from the centre, e.g. 0.52 for a half-edge of 0.3. One
        // vertex is enough as long as the scene only moves and turns its cubes without scaling
        // them.
        boxes.push_back({centre, norm(v[i] - centre) / std::sqrt(3.0)});
    }
    return boxes;
}

// The capability switches and depth mask a call sequence leaves, starting from the state in
// which the caption overlay hands a frame over (texturing and depth test on, no blending).
std::map<double, bool> stateAfter(const std::vector<GlCall>& calls) {
    // Key -1 holds the depth mask, which is set by glDepthMask and has no glEnable capability; GL
    // constants are not negative, so it cannot clash. Keys are double because recorded arguments
    // are.
    std::map<double, bool> state{{GL_TEXTURE_2D, true}, {GL_DEPTH_TEST, true}, {GL_BLEND, false}, {-1, true}};
    for (const GlCall& c : calls) {
        if (c.name == "glEnable") state[c.args[0]] = true;
        if (c.name == "glDisable") state[c.args[0]] = false;
        if (c.name == "glDepthMask") state[-1] = c.args[0] != 0;
    }
    return state;
}

// gtest builds a new fixture object for each test, so changes to the inputs do not carry over. The
// call record lives outside the fixture and has to be cleared in SetUp.
class CubeScenes : public ::testing::Test {
protected:
    void SetUp() override { clearGlCalls(); }
    SceneInputs in{nullptr, nullptr, 0.0f};
};

}  // namespace

TEST_F(CubeScenes, CubeIsOneQuadBatchOfTwentyFourVertices) {
    drawCube(0.5f);
    const float h = 0.5f;
    // One row per face, four vertices each. The comparison below is exact and by position, so it
    // fixes the order of the vertices as well as their values.
    const std::vector<std::vector<double>> expected = {
        {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h},  // z = -h
        {-h, -h, h},  {-h, h, h},  {h, h, h},  {h, -h, h},   // z = +h
        {-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h},  // y = -h
        {-h, h, -h},  {-h, h, h},  {h, h, h},  {h, h, -h},   // y = +h
        {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h},  // x = -h
        {h, -h, -h},  {h, -h, h},  {h, h, h},  {h, h, -h},   // x = +h
    };
    const auto& calls = glCalls();
    // glBegin, 24 vertices and glEnd. A fatal check, because the lines below index up to
    // calls[25].
    ASSERT_EQ(calls.size(), 26u) << callNames();
    EXPECT_EQ(calls[0].name, "glBegin");
    EXPECT_EQ(calls[0].args[0], GL_QUADS);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(calls[1 + i].name, "glVertex3f");
        EXPECT_EQ(calls[1 + i].args, expected[i]) << "vertex " << i;
    }
    EXPECT_EQ(calls[25].name, "glEnd");
}

TEST_F(CubeScenes, LatticeSetsUpThenDrawsAllCubesFromTheCamera) {
    drawLatticeScene(in, 0.0f);
    const auto& c = glCalls();
    ASSERT_GT(c.size(), 10u);
    const char* prefix[] = {"glClear",   "glLoadIdentity", "glTranslatef", "glColor4f", "glDisable",
                            "glDisable", "glEnable",       "glBlendFunc",  "gluLookAt", "glColor4f"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c[i].name, prefix[i]) << i;
    EXPECT_EQ(c[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(c[2].args, (std::vector<double>{0, 0, -10}));
    // The f suffixes matter: arguments are compared exactly as doubles, and 0.3f widened to double
    // is not equal to 0.3.
    EXPECT_EQ(c[3].args, (std::vector<double>{0.3f, 0.5f, 0.9f, 0.05f}));
    EXPECT_EQ(c[4].args[0], GL_TEXTURE_2D);
    EXPECT_EQ(c[5].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(c[6].args[0], GL_BLEND);
    EXPECT_EQ(c[7].args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(c[8].args, (std::vector<double>{0, 3, 4, 0, 0, 0, 0, 1, 0}));  // eye (0, 3, 4) at t = 0
    EXPECT_EQ(c[9].args, c[3].args);

    // Coordinates -5 to 7 give 13 steps per axis: 13 * 13 * 13 = 2197 cubes, and 24 vertices each
    // make 52728.
    EXPECT_EQ(countCalls("glBegin"), 2197);
    EXPECT_EQ(countCalls("glPushMatrix"), 2197);
    EXPECT_EQ(countCalls("glVertex3f"), 52728);
    const auto moves = callsNamed("glTranslatef");
    // One move per cube plus the camera's translation, which is moves[0]; cube n is therefore at
    // moves[n + 1].
    ASSERT_EQ(moves.size(), 2198u);
    EXPECT_EQ(moves[1].args, (std::vector<double>{-5, -5, -5}));
    EXPECT_EQ(moves[2].args, (std::vector<double>{-5, -5, -4}));  // k innermost
    // Cube 13, the first after the innermost index has run through its 13 values: it starts again
    // at -5 while the middle one steps to -4.
    EXPECT_EQ(moves[14].args, (std::vector<double>{-5, -4, -5}));
    EXPECT_EQ(moves.back().args, (std::vector<double>{7, 7, 7}));
    EXPECT_EQ(c[10].name, "glPushMatrix");
    EXPECT_EQ(c[12].name, "glBegin");
    EXPECT_EQ(c[13].args, (std::vector<double>{-0.3f, -0.3f, -0.3f}));

    // The lattice's middle (1, 1, 1) is off the look-at target: the origin lands on the line of
    // sight, 10 + |eye| = 15 units away.
    const auto boxes = eyeBoxes();
    ASSERT_EQ(boxes.size(), 2197u);
    EXPECT_NEAR(boxes[0].half, 0.3, 1e-6);
    // Coordinate 0 is step 5 on each axis counted from -5, which gives box 915.
    const P3 origin = boxes[(5 * 13 + 5) * 13 + 5].centre;  // the cube translated to (0, 0, 0)
    EXPECT_NEAR(origin.x, 0, 1e-5);
    EXPECT_NEAR(origin.y, 0, 1e-5);
    EXPECT_NEAR(origin.z, -15, 1e-5);
}

TEST_F(CubeScenes, LatticeCameraSwings) {
    // At time 0 the sine is 0 and both cosines are 1 whatever their rates, so a non-zero time is
    // needed to check the three rates.
    const float t = 7.3f;
    drawLatticeScene(in, t);
    const auto look = callsNamed("gluLookAt");
    ASSERT_EQ(look.size(), 1u);
    // The products are formed in float and only then widened, so the sine and cosine are what is
    // computed in double; the tolerance takes up the rounding.
    const double eye[3] = {2 * std::sin(double(0.1f * t)), 3 * std::cos(double(0.31f * t)), 4 * std::cos(double(t))};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(look[0].args[i], eye[i], 1e-6) << i;
}

TEST_F(CubeScenes, StarArmsPointAlongTheSixAxes) {
    // The spin angle is still 0 here, so the arms must lie exactly along the axes even though the
    // time is 3.
    drawStarScene(in, 3.0f);
    const auto boxes = eyeBoxes();
    ASSERT_EQ(boxes.size(), 60u);
    const P3 directions[6] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int arm = 0; arm < 6; ++arm)
        for (int m = 0; m < 10; ++m) {
            const Box& b = boxes[arm * 10 + m];
            // Along each arm the centres run from distance 2 (m = 0) to 47 (m = 9), while the
            // half-edges shrink from 5 to 0.5.
            const P3 expected = P3{0, 0, -60} + directions[arm] * (2 + 5 * m);
            EXPECT_LT(norm(b.centre - expected), 1e-4) << "arm " << arm + 1 << " cube " << m;
            EXPECT_NEAR(b.half, 5.0 - 0.5 * m, 1e-5);
        }
}

TEST_F(CubeScenes, StarTurnsBySpinAngle) {
    in.spin = 30.0f;
    drawStarScene(in, 0.0f);
    const auto turns = callsNamed("glRotatef");
    ASSERT_EQ(turns.size(), 6u);
    EXPECT_EQ(turns[0].args, (std::vector<double>{30, 0, 1, 0}));
    const Box first = eyeBoxes()[1];  // arm 1 (+z), second cube at distance 7, turned about y
    // With 30 degrees, the cube at distance 7 moves from (0, 0, -53) to about (3.5, 0, -53.94);
    // the sign of x fixes the direction of the turn.
    const double a = 30 * std::numbers::pi / 180;
    EXPECT_LT(norm(first.centre - P3{7 * std::sin(a), 0, -60 + 7 * std::cos(a)}), 1e-4);
}

TEST_F(CubeScenes, TentaclesAtTimeZeroAreTheStarAtSpinZero) {
    drawStarScene(in, 0.0f);
    const auto star = eyeVertices();
    // Without this the second replay would return the star's vertices again ahead of the
    // tentacles'.
    clearGlCalls();
    drawTentacleScene(in, 0.0f);
    const auto tentacles = eyeVertices();
    // 6 arms of 10 cubes with 24 vertices each. The size check after it keeps the loop's index
    // valid for both lists.
    ASSERT_EQ(star.size(), 1440u);
    ASSERT_EQ(tentacles.size(), star.size());
    for (size_t i = 0; i < star.size(); ++i) ASSERT_LT(norm(star[i] - tentacles[i]), 1e-4) << i;
    EXPECT_EQ(callsNamed("glColor4f").back().args, (std::vector<double>{0.3f, 0.6f, 0.9f, 0.05f}));
}

TEST_F(CubeScenes, TentacleArmsBendAndStayCongruent) {
    const float t = 1.3f;
    drawTentacleScene(in, t);
    const auto turns = callsNamed("glRotatef");
    EXPECT_EQ(turns[0].args, (std::vector<double>{27.0f * t, 0, 0, 1}));
    EXPECT_EQ(turns[1].args, (std::vector<double>{39.0f * t, 0, 1, 0}));
    EXPECT_NEAR(turns[2].args[0], std::sin(double(t)) * 28, 1e-4);         // first joint, about y
    EXPECT_NEAR(turns[3].args[0], std::sin(double(1.4f * t)) * 28, 1e-4);  // and about z

    const auto boxes = eyeBoxes();
    ASSERT_EQ(boxes.size(), 60u);
    // Each arm's cube centres, seen from its first cube: equal distance tables for all six arms.
    for (int arm = 1; arm < 6; ++arm)
        for (int m = 0; m < 10; ++m)
            for (int n = m + 1; n < 10; ++n)
                EXPECT_NEAR(norm(boxes[arm * 10 + m].centre - boxes[arm * 10 + n].centre),
                            norm(boxes[m].centre - boxes[n].centre), 1e-3)
                    << "arm " << arm + 1 << ", cubes " << m << " and " << n;
    // Bent: the tip is well short of the straight arm's 45 units from the first cube.
    EXPECT_LT(norm(boxes[9].centre - boxes[0].centre), 44.0);
}

TEST_F(CubeScenes, EveryCubeAndMetaballSceneLeavesTheSameState) {
    MetaballField field(22, 2.0f, 5);
    // The inputs hold just a pointer, so the field has to outlive the loop over the scenes.
    in.field = &field;
    struct Case {
        const char* name;
        SceneRenderer draw;
    };
    const Case cases[] = {{"lattice", drawLatticeScene},
                          {"metaballs", drawMetaballScene},
                          {"star", drawStarScene},
                          {"tentacles", drawTentacleScene}};
    for (const Case& c : cases) {
        clearGlCalls();
        c.draw(in, 2.0f);
        const auto& calls = glCalls();
        EXPECT_EQ(calls[0].name, "glClear") << c.name;
        EXPECT_EQ(calls[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) << c.name;
        EXPECT_EQ(calls[1].name, "glLoadIdentity") << c.name;
        // Not const, because map's operator[] may insert. It would read a missing key as false,
        // but the four keys checked below are all seeded by stateAfter.
        auto state = stateAfter(calls);
        EXPECT_FALSE(state[GL_BLEND]) << c.name;
        // Depth testing starts as on in stateAfter, so this passes only if the scene itself
        // switches it off.
        EXPECT_FALSE(state[GL_DEPTH_TEST]) << c.name;
        EXPECT_TRUE(state[GL_TEXTURE_2D]) << c.name;
        EXPECT_TRUE(state[-1]) << c.name << ": depth writes";
        EXPECT_EQ(countCalls("glBegin"), countCalls("glEnd")) << c.name;
        EXPECT_EQ(countCalls("glPushMatrix"), countCalls("glPopMatrix")) << c.name;
        // eyeVertices depends on this: it applies every matrix call it knows to a single
        // model-view stack.
        EXPECT_EQ(countCalls("glMatrixMode"), 0) << c.name;
        // Passes for a scene that never sets a blend function; the lattice test separately
        // requires the call.
        for (const GlCall& call : callsNamed("glBlendFunc"))
            EXPECT_EQ(call.args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE})) << c.name;
    }
}
