// Vec3 and the single-precision scalar functions.
#include "geometry/vec3.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks vector operations on small hand-worked values and the scalar functions against the
// double-precision standard library; each test builds its own values, so their order is free.
TEST(Vec3, NormalizeScalesToUnitLengthInPlace) {
    Vec3 v;
    v.set(3, 4, 0);
    Vec3& same = v.normalize();
    EXPECT_EQ(&same, &v);
    // The length is 5, giving 3 / 5 and 4 / 5; neither is exact in binary, hence the tolerant
    // comparison.
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.scale(10).length(), 10.0f);
}

TEST(Vec3, ZeroVectorHasLengthZeroAndStaysZeroWhenNormalized) {
    Vec3 v;
    EXPECT_EQ(v.length(), 0.0f);
    // Dividing by the zero length would give NaN, which fails the equality checks below.
    v.normalize();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(Vec3, SetReturnsTheVectorForUseAsAnArgument) {
    Vec3 a, b;
    b = a.set(1, 2, 3);
    EXPECT_EQ(b.x, 1.0f);
    EXPECT_EQ(b.y, 2.0f);
    EXPECT_EQ(b.z, 3.0f);
    EXPECT_EQ(&a.set(4, 5, 6), &a);
    // Three contiguous floats, as glVertex3fv reads them.
    EXPECT_EQ((&a.x)[1], 5.0f);
    EXPECT_EQ((&a.x)[2], 6.0f);
}

TEST(ScalarFunctions, RoundTheDoubleResultToFloat) {
    for (float a : {0.0f, 0.1f, 1.0f, 2.5f, -7.3f, 100.0f}) {
        // Exact equality, so even a last-bit difference from the rounded double fails.
        EXPECT_EQ(sine(a), static_cast<float>(std::sin(static_cast<double>(a)))) << a;
        EXPECT_EQ(cosine(a), static_cast<float>(std::cos(static_cast<double>(a)))) << a;
    }
    EXPECT_EQ(squareRoot(2.0f), static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(squareRoot(0.0f), 0.0f);
}
