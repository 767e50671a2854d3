// The metaball field's grid layout, its evaluation and the edge interpolation.
#include "geometry/metaball_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MetaballField, CornersStartOneStepAboveMinusExtent) {
    MetaballField field(22, 2.0f, 5);
    const float step = 4.0f / 22.0f;
    EXPECT_FLOAT_EQ(field.corner(0, 0, 0).position.x, -2.0f + step);
    EXPECT_FLOAT_EQ(field.corner(22, 22, 22).position.z, 2.0f + step);
    const GridCorner& c = field.corner(3, 7, 11);
    EXPECT_NEAR(c.position.x, -2.0f + 4 * step, 1e-5);
    EXPECT_NEAR(c.position.y, -2.0f + 8 * step, 1e-5);
    EXPECT_NEAR(c.position.z, -2.0f + 12 * step, 1e-5);
    EXPECT_EQ(c.value, 0.0f);
    EXPECT_EQ(field.ball(4).energy, 0.0f);
    EXPECT_EQ(field.ball(4).centre.x, 0.0f);
}

TEST(MetaballField, CubeCornersFollowTheLayout) {
    MetaballField field(4, 1.0f, 1);
    const GridCube& cube = field.cube(1, 2, 3);
    const int offsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(cube.c[n], &field.corner(1 + offsets[n][0], 2 + offsets[n][1], 3 + offsets[n][2])) << "c" << n;
}

TEST(MetaballField, SetBallIgnoresIndicesOutOfRange) {
    MetaballField field(2, 1.0f, 3);
    Vec3 c;
    field.setBall(-1, c.set(1, 1, 1), 0.5f);
    field.setBall(3, c, 0.5f);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(field.ball(b).energy, 0.0f);
        EXPECT_EQ(field.ball(b).centre.x, 0.0f);
    }
    field.setBall(2, c, -0.25f);
    EXPECT_EQ(field.ball(2).energy, -0.25f);
    EXPECT_EQ(field.ball(2).centre.y, 1.0f);
    // The squared energies have room for 20 balls; more are not kept.
    EXPECT_EQ(MetaballField(1, 1.0f, 25).ballCount(), 20);
}

TEST(MetaballField, EvaluateSumsSignedSquaredEnergyOverSquaredDistance) {
    MetaballField field(4, 1.0f, 3);
    const Vec3 at = field.corner(2, 2, 2).position;
    Vec3 c;
    field.setBall(0, at, 0.5f);                               // on a corner: +infinity there
    field.setBall(1, c.set(at.x, at.y, at.z + 1.0f), -0.2f);  // subtracts
    field.evaluate();
    EXPECT_EQ(field.corner(2, 2, 2).value, std::numeric_limits<float>::infinity());
    const GridCorner& next = field.corner(3, 2, 2);
    const float dx = next.position.x - at.x;
    const float dz = next.position.z - (at.z + 1.0f);
    const float expected = 0.25f / (dx * dx) - 0.04f / (dx * dx + dz * dz);
    EXPECT_FLOAT_EQ(next.value, expected);

    // A ball of energy 0 changes no value, not even the one on its own centre.
    MetaballField plain(4, 1.0f, 1);
    plain.setBall(0, c.set(at.x, at.y, at.z + 1.0f), -0.2f);
    plain.evaluate();
    field.setBall(0, at, 0.0f);
    field.evaluate();
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int k = 0; k <= 4; ++k) ASSERT_EQ(field.corner(i, j, k).value, plain.corner(i, j, k).value);
}

TEST(MetaballField, InterpolateEdge) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float a, b, iso, expectedX;
    };
    // a sits at x = 0, b at x = 1.
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {0.15f, 0.0f, 0.15f, 0.0f},   // a on the iso level: exactly a
        {0.0f, 0.15f, 0.15f, 1.0f},   // b on the iso level: exactly b
        {0.3f, 0.3f, 0.15f, 0.0f},    // equal values: a
        {0.2f, 0.1f, 0.15f, 0.5f},    // halfway
        {0.0f, 0.4f, 0.1f, 0.25f},
        {inf, 0.1f, 0.15f, 1.0f},     // an end on a ball's centre: the finite end
        {0.1f, inf, 0.15f, 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        GridCorner a, b;
        a.value = c.a;
        a.position.set(0, 2, 3);
        b.value = c.b;
        b.position.set(1, 2, 3);
        const Vec3 p = MetaballField::interpolateEdge(a, b, c.iso);
        EXPECT_FLOAT_EQ(p.x, c.expectedX) << c.a << " " << c.b << " " << c.iso;
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, 3.0f);
    }
    EXPECT_EQ(MetaballField::lerp(1, 3, 2), 3.0f);  // t is clamped to 0 .. 1
    EXPECT_EQ(MetaballField::lerp(1, 3, -1), 1.0f);
}
