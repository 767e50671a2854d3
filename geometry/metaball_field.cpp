// The metaball field's grid, its evaluation and its marching-cubes polygoniser.
#include "geometry/metaball_field.h"

#include "geometry/marching_tables.h"

#include <GL/gl.h>

#include <cmath>

MetaballField::MetaballField(int n, float extent, int ballCount)
    : corners_(new GridCorner[(n + 1) * (n + 1) * (n + 1)]),
      cubes_(new GridCube[n * n * n]),
      balls_(new Metaball[ballCount]),
      n_(n),
      // The squared energies live in a fixed scratch array of maxBalls entries.
      ballCount_(ballCount < maxBalls ? ballCount : maxBalls) {
    // Running coordinates, one step added before each store: the first corner on each axis
    // lies one step above -extent, the last one step above +extent.
    const float step = (extent + extent) / static_cast<float>(n);
    float x = -extent;
    for (int i = 0; i <= n; ++i) {
        x += step;
        float y = -extent;
        for (int j = 0; j <= n; ++j) {
            y += step;
            float z = -extent;
            for (int k = 0; k <= n; ++k) {
                z += step;
                corner(i, j, k).position.set(x, y, z);
            }
        }
    }
    // c0..c3 the lower-y face, c4..c7 the upper one, in the same order.
    static const int offsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                      {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                GridCube& c = cubes_[(i * n + j) * n + k];
                for (int v = 0; v < 8; ++v) c.c[v] = &corner(i + offsets[v][0], j + offsets[v][1], k + offsets[v][2]);
            }
}

MetaballField::~MetaballField() {
    delete[] corners_;
    delete[] cubes_;
    delete[] balls_;
}

void MetaballField::setBall(int index, Vec3 centre, float energy) {
    if (index < 0 || index >= ballCount_) return;
    balls_[index].centre = centre;
    balls_[index].energy = energy;
}

// Balls of energy 0 are skipped here and in the normals: they add nothing anywhere, and
// skipping them keeps 0 / 0 at a corner on their centre out of the field.
void MetaballField::evaluate() {
    float sqrEnergy[maxBalls];
    for (int b = 0; b < ballCount_; ++b) sqrEnergy[b] = balls_[b].energy * balls_[b].energy;
    const int count = (n_ + 1) * (n_ + 1) * (n_ + 1);
    for (int c = 0; c < count; ++c) {
        GridCorner& corner = corners_[c];
        float value = 0.0f;
        for (int b = 0; b < ballCount_; ++b) {
            const Metaball& ball = balls_[b];
            if (ball.energy == 0.0f) continue;
            const float dx = corner.position.x - ball.centre.x;
            const float dy = corner.position.y - ball.centre.y;
            const float dz = corner.position.z - ball.centre.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            // On a ball's centre d2 is 0 and the value becomes infinite (not below any iso level).
            if (ball.energy > 0.0f)
                value += sqrEnergy[b] / d2;
            else
                value -= sqrEnergy[b] / d2;
        }
        corner.value = value;
    }
}

void MetaballField::polygonize(float iso) const {
    glBegin(GL_TRIANGLES);
    const int count = n_ * n_ * n_;
    for (int c = 0; c < count; ++c) polygonizeCube(cubes_[c], iso);
    glEnd();
}

void MetaballField::polygonizeCube(const GridCube& cube, float iso) const {
    int index = 0;
    for (int n = 0; n < 8; ++n)
        if (cube.c[n]->value < iso) index |= 1 << n;
    const int32_t mask = edgeTable[index];
    if (mask == 0) return;

    Vec3 verts[12];
    Vec3 normals[12];
    for (int e = 0; e < 12; ++e) {
        if (!(mask & (1 << e))) continue;
        const Vec3 p = interpolateEdge(*cube.c[edgeCorners[e][0]], *cube.c[edgeCorners[e][1]], iso);
        verts[e] = p;
        // Direction of the sum of 2 energy (p - centre) / |p - centre|^4: the signed energy, not
        // its square, so the normal points away from positive balls and towards negative ones.
        Vec3 sum;
        for (int b = 0; b < ballCount_; ++b) {
            const Metaball& ball = balls_[b];
            if (ball.energy == 0.0f) continue;
            Vec3 v;
            v.set(p.x - ball.centre.x, p.y - ball.centre.y, p.z - ball.centre.z);
            const float d2 = v.x * v.x + v.y * v.y + v.z * v.z;
            const float w = (ball.energy + ball.energy) / (d2 * d2);
            sum.set(sum.x + v.x * w, sum.y + v.y * w, sum.z + v.z * w);
        }
        normals[e] = sum.normalize();
    }

    const int8_t* row = triTable[index];
    for (int t = 0; row[t] != -1; t += 3)
        for (int k = 0; k < 3; ++k) {
            const int e = row[t + k];
            glNormal3fv(&normals[e].x);
            glVertex3fv(&verts[e].x);
        }
}

Vec3 MetaballField::interpolateEdge(const GridCorner& a, const GridCorner& b, float iso) {
    if (a.value == iso) return a.position;
    if (b.value == iso) return b.position;
    if (a.value == b.value) return a.position;
    const float t = (iso - a.value) / (b.value - a.value);
    // An infinite end (a corner on a ball's centre) gives 0 / 0 here; the crossing's limit is
    // the finite end.
    if (std::isnan(t)) return std::isfinite(a.value) ? a.position : b.position;
    Vec3 p;
    return p.set(lerp(a.position.x, b.position.x, t), lerp(a.position.y, b.position.y, t),
                 lerp(a.position.z, b.position.z, t));
}
