// The cube and metaball scenes on a real (software) GL at 1024 x 768: lattice pixels count the
// faces in front of them, the first metaball frame is one body of two lobes joined by a neck.
#include "app/view.h"
#include "app/show.h"
#include "geometry/metaball_field.h"
#include "scenes/cube.h"
#include "scenes/scenes.h"
#include "tests/support/mat4.h"
#include "platform/headless/offscreen_gl.h"
#include "tools/common/png_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// What the scenes draw with, built by the suite.
SceneInputs inputs{nullptr, nullptr, 0.0f};

constexpr int W = 1024, H = 768;

class ScenePixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl = new OffscreenGl(W, H);
        resizeView(W, H);
        inputs.field = new MetaballField(22, 2.0f, 5);
    }
    static void TearDownTestSuite() {
        delete inputs.field;
        inputs.field = nullptr;
        delete gl;
        gl = nullptr;
    }

    static std::vector<uint8_t> frame(SceneRenderer draw, float t) {
        draw(inputs, t);
        return gl->readPixels();
    }

    static void still(const char* name, const std::vector<uint8_t>& f) {
        if (!std::getenv("ZARNEX_WRITE_STILLS")) return;
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < f.size(); i += 4) rgb.insert(rgb.end(), f.begin() + i, f.begin() + i + 3);
        EXPECT_TRUE(writePng(std::string(ZARNEX_DOCS_DIR) + "/" + name, W, H, 3, rgb));
    }

    // llvmpipe quantises colour and alpha to 8 bits before the blend multiply, so each layer adds
    // an exact step; another driver may round each layer differently by one.
    static int tolerancePerLayer() {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return renderer && std::strstr(renderer, "llvmpipe") ? 0 : 1;
    }

    static OffscreenGl* gl;
};
OffscreenGl* ScenePixels::gl = nullptr;

// Where a lattice face lands in window coordinates (y up), for the camera of scene time t.
struct Quad {
    double x[4], y[4];
};
std::vector<Quad> latticeFaces(float t) {
    const P3 eye{2.0f * static_cast<float>(std::sin(double(0.1f * t))),
                 3.0f * static_cast<float>(std::cos(double(0.31f * t))),
                 4.0f * static_cast<float>(std::cos(double(t)))};
    const Mat4 view =
        perspective(60, double(W) / H, double(0.1f), 100) * translation(0, 0, -10) * lookAt(eye, {0, 0, 0}, {0, 1, 0});
    const double h = 0.3f;
    // A table laid out by hand.
    // clang-format off
    const int faces[6][4][3] = {
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
    };
    // clang-format on
    std::vector<Quad> out;
    for (int i = -5; i <= 7; ++i)
        for (int j = -5; j <= 7; ++j)
            for (int k = -5; k <= 7; ++k)
                for (const auto& face : faces) {
                    Quad q;
                    for (int v = 0; v < 4; ++v) {
                        double w;
                        const P3 clip = view.apply({i + h * face[v][0], j + h * face[v][1], k + h * face[v][2]}, &w);
                        q.x[v] = (clip.x / w + 1) / 2 * W;
                        q.y[v] = (clip.y / w + 1) / 2 * H;
                    }
                    out.push_back(q);
                }
    return out;
}

}  // namespace

// Every sampled pixel whose centre is clearly inside or outside each face (not within a small
// margin of any face's edge, where rasterisation rules and rounding decide) is compared with
// n x (4, 7, 12), n being the faces that cover it; channels saturate at 255.
TEST_F(ScenePixels, LatticePixelsCountTheFacesAlongTheirLineOfSight) {
    const int stride = 3;
    const double margin = 0.02;
    const int tolerance = tolerancePerLayer();
    for (float t : {0.0f, 10.0f, 23.7f}) {
        const auto f = frame(drawLatticeScene, t);
        if (t == 10.0f) still("lattice_25s.png", f);
        std::vector<int> count(W * H, 0);
        std::vector<bool> unsure(W * H, false);
        for (const Quad& q : latticeFaces(t)) {
            double area = 0;
            for (int v = 0; v < 4; ++v) area += q.x[v] * q.y[(v + 1) % 4] - q.x[(v + 1) % 4] * q.y[v];
            if (std::fabs(area) < 1e-9) continue;  // seen edge-on: covers no pixel centre
            const double sign = area > 0 ? 1 : -1;
            const int x0 = std::max(0, int(std::floor(*std::min_element(q.x, q.x + 4))));
            const int x1 = std::min(W - 1, int(std::ceil(*std::max_element(q.x, q.x + 4))));
            const int y0 = std::max(0, int(std::floor(*std::min_element(q.y, q.y + 4))));
            const int y1 = std::min(H - 1, int(std::ceil(*std::max_element(q.y, q.y + 4))));
            for (int py = y0 - y0 % stride; py <= y1; py += stride)
                for (int px = x0 - x0 % stride; px <= x1; px += stride) {
                    if (px < x0 || py < y0) continue;
                    const double cx = px + 0.5, cy = py + 0.5;
                    double nearest = 1e9;
                    bool outside = false;
                    for (int v = 0; v < 4; ++v) {
                        const double ex = q.x[(v + 1) % 4] - q.x[v], ey = q.y[(v + 1) % 4] - q.y[v];
                        const double len = std::hypot(ex, ey);
                        if (len == 0) continue;
                        const double d = sign * (ex * (cy - q.y[v]) - ey * (cx - q.x[v])) / len;
                        if (d < -margin) outside = true;
                        nearest = std::min(nearest, std::fabs(d));
                    }
                    if (outside) continue;
                    if (nearest <= margin)
                        unsure[py * W + px] = true;
                    else
                        ++count[py * W + px];
                }
        }
        std::map<int, int> checked;
        const int step[3] = {4, 7, 12};
        for (int py = 0; py < H; py += stride)
            for (int px = 0; px < W; px += stride) {
                if (unsure[py * W + px]) continue;
                const int n = count[py * W + px];
                const Rgba p = pixelAt(f, W, px, H - 1 - py);
                const int got[3] = {p.r, p.g, p.b};
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(got[c], std::min(255, n * step[c]), n * tolerance)
                        << "t " << t << ", pixel (" << px << ", " << H - 1 - py << ") under " << n << " faces, channel "
                        << c;
                ++checked[n];
            }
        // The check must have seen empty pixels, single cubes (a front and a back face) and pixels
        // where blue has saturated (22 faces and more).
        EXPECT_GT(checked[0], 100) << t;
        EXPECT_GT(checked[2], 100) << t;
        EXPECT_GE(checked.rbegin()->first, 24) << t;
    }
}

TEST_F(ScenePixels, FirstMetaballFrameIsOneBodyOfTwoLobesJoinedByANeck) {
    const auto f = frame(drawMetaballScene, 0.0f);
    still("metaballs_53s.png", f);
    auto lit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= W || y >= H) return false;
        const Rgba p = pixelAt(f, W, x, y);
        return p.r || p.g || p.b;
    };

    // One silhouette: every lit pixel reachable from any other.
    std::vector<int> label(W * H, 0);
    int bodies = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!lit(x, y) || label[y * W + x]) continue;
            ++bodies;
            std::vector<std::pair<int, int>> todo{{x, y}};
            label[y * W + x] = bodies;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : around) {
                    const int nx = cx + d[0], ny = cy + d[1];
                    if (lit(nx, ny) && !label[ny * W + nx]) {
                        label[ny * W + nx] = bodies;
                        todo.push_back({nx, ny});
                    }
                }
            }
        }
    EXPECT_EQ(bodies, 1);

    // The two groups of balls, (1, 1, 0) and (0, 1, 1), seen 10 units down the view axis.
    const Mat4 view = perspective(60, double(W) / H, double(0.1f), 100) * translation(0, 0, -10);
    auto toPixel = [&](P3 p) {
        double w;
        const P3 clip = view.apply(p, &w);
        return P3{(clip.x / w + 1) / 2 * W, H - (clip.y / w + 1) / 2 * H, 0};  // y from the top
    };
    const P3 a = toPixel({1, 1, 0}), b = toPixel({0, 1, 1});
    // Joined: no gap along the line between the lobes' centres.
    for (double s = 0; s <= 1; s += 0.01) {
        const P3 p = a + (b - a) * s;
        EXPECT_TRUE(lit(int(p.x), int(p.y))) << "gap at " << s;
    }
    // The neck: between the two lobes the silhouette's upper outline dips below both lobes' tops.
    auto top = [&](int x) {
        int y = 0;
        while (y < H && !lit(x, y)) ++y;
        return y;
    };
    const int left = int(std::min(a.x, b.x)), right = int(std::max(a.x, b.x));
    int dip = left, peakLeft = H, peakRight = H;
    for (int x = left; x <= right; ++x)
        if (top(x) > top(dip)) dip = x;
    for (int x = left; x <= dip; ++x) peakLeft = std::min(peakLeft, top(x));
    for (int x = dip; x <= right; ++x) peakRight = std::min(peakRight, top(x));
    EXPECT_GE(top(dip) - peakLeft, 3) << "no neck left of column " << dip;
    EXPECT_GE(top(dip) - peakRight, 3) << "no neck right of column " << dip;

    // Each lobe's middle is seen through a front and a back layer, each drawn twice.
    const int step[3] = {19, 38, 58};  // (0.3, 0.6, 0.9) x 0.25, quantised
    const int tolerance = tolerancePerLayer();
    for (const P3& centre : {a, b}) {
        const Rgba p = pixelAt(f, W, int(centre.x), int(centre.y));
        EXPECT_NEAR(p.r, 4 * step[0], 4 * tolerance);
        EXPECT_NEAR(p.g, 4 * step[1], 4 * tolerance);
        EXPECT_NEAR(p.b, 4 * step[2], 4 * tolerance);
    }
}

TEST_F(ScenePixels, StillsOfTheOtherScenes) {
    still("metaballs_65s.png", frame(drawMetaballScene, 12.0f));
    inputs.spin = 25.0f;
    const auto star = frame(drawStarScene, 0.0f);
    still("star_85s.png", star);
    // The star's centre lies under all six arms' innermost cubes.
    const Rgba middle = pixelAt(star, W, W / 2, H / 2);
    EXPECT_GT(middle.b, 100);
    still("tentacles_100s.png", frame(drawTentacleScene, 7.0f));
}
