// The metaball field: a few weighted balls sampled at the corners of a fixed cubic grid, and
// the marching-cubes polygoniser that sends its iso-surface to OpenGL as triangles with normals.
#pragma once

#include "geometry/vec3.h"

struct GridCorner {
    float value = 0.0f;
    Vec3 position;
};

// Points into its field's corner array; owns nothing.
struct GridCube {
    GridCorner* c[8];
};

struct Metaball {
    Vec3 centre;
    float energy = 0.0f;  // above 0 adds to the field, 0 or below subtracts
};

class MetaballField {
public:
    static constexpr int maxBalls = 20;

    // n cells per axis (at least 1), extent above 0; ballCount is capped at maxBalls.
    MetaballField(int n, float extent, int ballCount);
    ~MetaballField();
    MetaballField(const MetaballField&) = delete;
    MetaballField& operator=(const MetaballField&) = delete;

    // An index outside 0 .. ballCount - 1 is ignored.
    void setBall(int index, Vec3 centre, float energy);
    // Recomputes every corner's value from the current balls.
    void evaluate();
    // One glBegin(GL_TRIANGLES) .. glEnd() batch of the iso-surface of the last evaluation.
    void polygonize(float iso) const;
    // The triangles of one cube, without glBegin/glEnd.
    void polygonizeCube(const GridCube& cube, float iso) const;

    static Vec3 interpolateEdge(const GridCorner& a, const GridCorner& b, float iso);
    static float lerp(float a, float b, float t) { return a + (b - a) * clamp(t, 0.0f, 1.0f); }
    static float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

    int ballCount() const { return ballCount_; }
    const Metaball& ball(int index) const { return balls_[index]; }
    // Corner (i, j, k), each from 0 to n; cube (i, j, k), each from 0 to n - 1.
    GridCorner& corner(int i, int j, int k) { return corners_[(i * (n_ + 1) + j) * (n_ + 1) + k]; }
    const GridCorner& corner(int i, int j, int k) const { return corners_[(i * (n_ + 1) + j) * (n_ + 1) + k]; }
    const GridCube& cube(int i, int j, int k) const { return cubes_[(i * n_ + j) * n_ + k]; }

private:
    GridCorner* corners_;
    GridCube* cubes_;
    Metaball* balls_;
    int n_;
    int ballCount_;
};
