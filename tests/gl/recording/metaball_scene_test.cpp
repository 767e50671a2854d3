// The metaball scene as a call sequence: its state set-up, the ball paths, the two identical
// polygonizer passes and the state it restores.
#include "geometry/metaball_field.h"
#include "scenes/scenes.h"
#include "tests/support/recording_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own field and an empty
// recording. The scene reaches the field through the pointer in the inputs, which lets a test read
// the balls back after a draw.
class MetaballScene : public ::testing::Test {
protected:
    void SetUp() override { clearGlCalls(); }
    MetaballField field{22, 2.0f, 5};
    SceneInputs in{nullptr, &field, 0.0f};
};

// Takes the half-open range from..to and does not check it against the size, so the recording must
// be known to be long enough.
std::string names(const std::vector<GlCall>& calls, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) s += (s.empty() ? "" : " ") + calls[i].name;
    return s;
}

}  // namespace

TEST_F(MetaballScene, DrawsTheSurfaceTwiceBetweenSetUpAndRestore) {
    drawMetaballScene(in, 0.0f);
    const auto& c = glCalls();
    ASSERT_GT(c.size(), 20u);
    EXPECT_EQ(names(c, 0, 11),
              "glClear glLoadIdentity glDisable glDisable glEnable glBlendFunc glTranslatef glColor4f "
              "glDepthMask glEnable glBlendFunc");
    EXPECT_EQ(c[2].args[0], GL_TEXTURE_2D);
    EXPECT_EQ(c[3].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(c[4].args[0], GL_BLEND);
    EXPECT_EQ(c[5].args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(c[6].args, (std::vector<double>{0, 0, -10}));
    // Arguments are compared as doubles, so the expected values are widened float literals: 0.3f
    // and 0.3 would not be equal.
    EXPECT_EQ(c[7].args, (std::vector<double>{0.3f, 0.6f, 0.9f, 0.25f}));
    EXPECT_EQ(c[8].args[0], GL_FALSE);
    EXPECT_EQ(c[10].args, c[5].args);

    const size_t end = c.size();
    EXPECT_EQ(names(c, end - 5, end), "glDisable glDepthMask glEnable glDisable glDisable");
    EXPECT_EQ(c[end - 5].args[0], GL_BLEND);
    // glClear obeys the depth mask, so with depth writes left off a later clear of the depth
    // buffer would do nothing.
    EXPECT_EQ(c[end - 4].args[0], GL_TRUE);
    EXPECT_EQ(c[end - 3].args[0], GL_TEXTURE_2D);
    EXPECT_EQ(c[end - 2].args[0], GL_TEXTURE_GEN_S);
    EXPECT_EQ(c[end - 1].args[0], GL_TEXTURE_GEN_T);

    // Two batches, the second a copy of the first.
    std::vector<size_t> begins, ends;
    for (size_t i = 0; i < end; ++i) {
        if (c[i].name == "glBegin") begins.push_back(i);
        if (c[i].name == "glEnd") ends.push_back(i);
    }
    ASSERT_EQ(begins.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    // Eleven set-up calls occupy 0 to 10 and five restore calls the end, so these three positions
    // leave no room for a call outside the batches.
    EXPECT_EQ(begins[0], 11u);
    EXPECT_EQ(begins[1], ends[0] + 1);
    EXPECT_EQ(ends[1], end - 6);
    const size_t length = ends[0] - begins[0];
    ASSERT_EQ(ends[1] - begins[1], length);
    EXPECT_GT(length, 1000u);
    for (size_t i = 0; i <= length; ++i) ASSERT_EQ(c[begins[0] + i].args, c[begins[1] + i].args) << i;
}

TEST_F(MetaballScene, BallsStartInTwoGroups) {
    drawMetaballScene(in, 0.0f);
    const float energies[5] = {0.15f, 0.15f, 0.2f, 0.15f, 0.2f};
    const float centres[5][3] = {{1, 1, 0}, {0, 1, 1}, {1, 1, 0}, {0, 1, 1}, {1, 1, 0}};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(field.ball(b).energy, energies[b]) << b;
        EXPECT_EQ(field.ball(b).centre.x, centres[b][0]) << b;
        EXPECT_EQ(field.ball(b).centre.y, centres[b][1]) << b;
        EXPECT_EQ(field.ball(b).centre.z, centres[b][2]) << b;
    }
}

TEST_F(MetaballScene, PicturesDependOnTimeAlone) {
    drawMetaballScene(in, 5.0f);
    // A copy, because the recording is cleared below. The draw at 17 s moves the balls in between,
    // so anything carried over from it would show in the third draw.
    const auto first = glCalls();
    drawMetaballScene(in, 17.0f);
    clearGlCalls();
    drawMetaballScene(in, 5.0f);
    ASSERT_EQ(glCalls().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(glCalls()[i].args, first[i].args) << i;
}
