// The polygoniser's output as OpenGL receives it: closed, consistently wound surfaces with
// outward normals, the iso-level edge cases, and the corner on a ball's centre.
#include "geometry/metaball_field.h"
#include "tests/support/mat4.h"
#include "tests/support/recording_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

struct Vertex {
    P3 position;
    P3 normal;
};

// The triangles of one recorded polygonize call (checks the batch framing on the way).
std::vector<std::array<Vertex, 3>> recordedTriangles() {
    const auto& calls = glCalls();
    EXPECT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().name, "glBegin");
    EXPECT_EQ(calls.front().args[0], GL_TRIANGLES);
    EXPECT_EQ(calls.back().name, "glEnd");
    std::vector<Vertex> vertices;
    for (size_t i = 1; i + 1 < calls.size(); i += 2) {
        EXPECT_EQ(calls[i].name, "glNormal3fv");
        EXPECT_EQ(calls[i + 1].name, "glVertex3fv");
        const auto& n = calls[i].args;
        const auto& v = calls[i + 1].args;
        vertices.push_back({{v[0], v[1], v[2]}, {n[0], n[1], n[2]}});
    }
    EXPECT_EQ(vertices.size() % 3, 0u);
    std::vector<std::array<Vertex, 3>> triangles;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        triangles.push_back({vertices[i], vertices[i + 1], vertices[i + 2]});
    return triangles;
}

// Welds vertices that differ by float rounding only (neighbouring cubes interpolate a shared
// edge from opposite ends), then checks every edge is shared by exactly two triangles that run
// along it in opposite directions.
void expectClosedAndConsistentlyWound(const std::vector<std::array<Vertex, 3>>& triangles) {
    std::vector<P3> unique;
    auto id = [&](P3 p) {
        for (size_t i = 0; i < unique.size(); ++i)
            if (norm(unique[i] - p) < 1e-5) return static_cast<int>(i);
        unique.push_back(p);
        return static_cast<int>(unique.size() - 1);
    };
    std::map<std::pair<int, int>, int> directed;
    for (const auto& t : triangles) {
        const int ids[3] = {id(t[0].position), id(t[1].position), id(t[2].position)};
        ASSERT_TRUE(ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]) << "degenerate triangle";
        for (int k = 0; k < 3; ++k) ++directed[{ids[k], ids[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " run the same way twice";
        const auto back = directed.find({edge.second, edge.first});
        EXPECT_TRUE(back != directed.end() && back->second == 1)
            << "edge " << edge.first << "-" << edge.second << " is open";
    }
}

}  // namespace

TEST(Polygonizer, LoneBallGivesClosedSphereWithOutwardNormals) {
    MetaballField field(22, 2.0f, 5);
    Vec3 centre;
    centre.set(0.13f, -0.21f, 0.07f);
    field.setBall(2, centre, 0.15f);
    field.evaluate();
    clearGlCalls();
    field.polygonize(0.15f);
    const auto triangles = recordedTriangles();
    ASSERT_GT(triangles.size(), 100u);
    expectClosedAndConsistentlyWound(triangles);

    const P3 c{centre.x, centre.y, centre.z};
    const double step = 4.0 / 22.0;
    for (const auto& t : triangles) {
        for (const Vertex& v : t) {
            const P3 out = v.position - c;
            EXPECT_NEAR(norm(out), 0.15 / std::sqrt(0.15), step);  // radius 0.387
            EXPECT_NEAR(norm(v.normal), 1.0, 1e-5);
            EXPECT_GT(dot(v.normal, out * (1 / norm(out))), 0.99);
        }
        // Wound counter-clockwise seen from inside (the side above the iso level).
        const P3 facing = cross(t[1].position - t[0].position, t[2].position - t[0].position);
        EXPECT_LT(dot(facing, t[0].normal), 0);
    }

    // Nothing in the field changes: a second pass sends the same calls.
    const auto first = glCalls();
    clearGlCalls();
    field.polygonize(0.15f);
    ASSERT_EQ(glCalls().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(glCalls()[i].args, first[i].args);
}

TEST(Polygonizer, NegativeBallDentsTheSurfaceAndTurnsNormalsTowardsIt) {
    MetaballField field(22, 2.0f, 2);
    Vec3 c;
    field.setBall(0, c.set(0, 0, 0), 0.4f);
    const P3 dent{0.95, 0.05, 0.02};
    field.setBall(1, c.set(dent.x, dent.y, dent.z), -0.15f);
    field.evaluate();
    clearGlCalls();
    field.polygonize(0.15f);
    const auto triangles = recordedTriangles();
    expectClosedAndConsistentlyWound(triangles);
    int near = 0;
    double closestX = 10;
    for (const auto& t : triangles)
        for (const Vertex& v : t) {
            if (std::fabs(v.position.y) < 0.1 && std::fabs(v.position.z) < 0.1 && v.position.x > 0)
                closestX = std::min(closestX, v.position.x);
            if (norm(v.position - dent) < 0.45) {
                ++near;
                EXPECT_LT(dot(v.normal, v.position - dent), 0);
            }
        }
    EXPECT_GT(near, 0);
    // Alone the positive ball reaches x = 1.03; the negative one hollows it well inside that.
    EXPECT_LT(closestX, 0.8);
}

TEST(Polygonizer, BallOfEnergyZeroChangesNothing) {
    MetaballField with(22, 2.0f, 2), without(22, 2.0f, 2);
    Vec3 c;
    with.setBall(0, c.set(0.3f, 0.1f, -0.2f), 0.2f);
    without.setBall(0, c, 0.2f);
    with.setBall(1, with.corner(12, 11, 11).position, 0.0f);  // right on a corner
    with.evaluate();
    without.evaluate();
    clearGlCalls();
    with.polygonize(0.15f);
    const auto withCalls = glCalls();
    clearGlCalls();
    without.polygonize(0.15f);
    ASSERT_EQ(withCalls.size(), glCalls().size());
    for (size_t i = 0; i < withCalls.size(); ++i) ASSERT_EQ(withCalls[i].args, glCalls()[i].args) << i;
}

// A corner exactly on a ball's centre holds +infinity: not below the iso level, and a cut edge
// that ends there places its point on the other, finite end.
TEST(Polygonizer, CornerOnABallCentreStaysFinite) {
    for (float energy : {0.15f, 0.01f}) {  // the small ball leaves its centre's neighbours below iso
        MetaballField field(22, 2.0f, 1);
        field.setBall(0, field.corner(10, 10, 10).position, energy);
        field.evaluate();
        clearGlCalls();
        field.polygonize(0.15f);
        const auto triangles = recordedTriangles();
        ASSERT_FALSE(triangles.empty()) << energy;
        for (const auto& t : triangles)
            for (const Vertex& v : t)
                for (double x : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z})
                    ASSERT_TRUE(std::isfinite(x)) << energy;
        if (energy != 0.15f) continue;
        expectClosedAndConsistentlyWound(triangles);
        // +infinity is not below the iso level: no inner surface wraps the centre's corner.
        const Vec3 c = field.corner(10, 10, 10).position;
        for (const auto& t : triangles)
            for (const Vertex& v : t) EXPECT_GT(norm(v.position - P3{c.x, c.y, c.z}), 0.3);
    }
}

TEST(Polygonizer, IsoLevelEdgeCases) {
    const float iso = 0.15f;
    struct Case {
        const char* what;
        float values[8];
        int vertices;
    };
    // A table laid out by hand.
    // clang-format off
    const Case cases[] = {
        {"all above", {1, 1, 1, 1, 1, 1, 1, 1}, 0},
        {"all below", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"c0 on iso, rest above", {iso, 1, 1, 1, 1, 1, 1, 1}, 0},
        {"c0 on iso, c1 below", {iso, 0, 1, 1, 1, 1, 1, 1}, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        MetaballField field(1, 1.0f, 1);
        Vec3 centre;
        field.setBall(0, centre.set(5, 5, 5), 1.0f);
        const GridCube& cube = field.cube(0, 0, 0);
        for (int n = 0; n < 8; ++n) cube.c[n]->value = c.values[n];
        clearGlCalls();
        field.polygonizeCube(cube, iso);
        EXPECT_EQ(countCalls("glVertex3fv"), c.vertices) << c.what;
        EXPECT_EQ(countCalls("glNormal3fv"), c.vertices) << c.what;
        EXPECT_EQ(countCalls("glBegin"), 0) << c.what;
    }
    // In the last case edge 0 (c0 to c1) is cut with c0 exactly on the iso level: its point is c0.
    const auto vertices = callsNamed("glVertex3fv");
    MetaballField field(1, 1.0f, 1);
    const Vec3 c0 = field.corner(0, 0, 0).position;
    EXPECT_EQ(vertices[0].args, (std::vector<double>{c0.x, c0.y, c0.z}));  // row 2 starts with edge 0
}
