// The show drawn into drawables other than 1024 x 768 on real (software) GL: the same picture at
// twice the size, sharper captions, and black bars beside a picture that is not 4:3.
// With ZARNEX_WRITE_STILLS set, a caption at 2880 x 2160 and the same caption enlarged from
// 1024 x 768 are written to docs/.
#include "app/captions.h"
#include "app/view.h"
#include "app/show.h"
#include "geometry/metaball_field.h"
#include "scenes/scenes.h"
#include "text2d/font_atlas.h"
#include "text2d/screen.h"
#include "tools/common/png_writer.h"
#include "platform/headless/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// What the scenes draw with: the suite's field, each drawing's atlas.
SceneInputs inputs{nullptr, nullptr, 0.0f};

struct Frame {
    int width, height;
    std::vector<uint8_t> rgba;  // top row first
    int at(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

// One still of each scene with the captions standing over it, and the intro's word.
constexpr float showStills[] = {3.5f, 12.5f, 25.0f, 65.0f, 85.0f, 100.0f, 132.0f};
// Caption times at each of the overlay's three text scales.
constexpr float captionStills[] = {3.5f, 15.5f, 25.0f, 65.0f, 100.0f, 132.0f};

// Frames as the show draws them (scene, then captions), or the captions alone over black, in a
// drawable of the given size with the atlas made for it.
std::vector<Frame> drawAt(int width, int height, const float* times, size_t count, bool scenes) {
    OffscreenGl gl(width, height);
    // The atlas is made for the view's scale.
    const float scale = resizeView(width, height);
    glEnable(GL_DEPTH_TEST);
    setTexturing(true);
    FontAtlas font("Arial", 42, true, false, std::max(1.0f, scale));
    inputs.font = &font;
    inputs.spin = 3.0f;
    std::vector<Frame> frames;
    for (size_t i = 0; i < count; ++i) {
        const float t = times[i];
        const ScheduleEntry* entry = scheduledScene(t);
        if (scenes) {
            entry->draw(inputs, t - entry->start);
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
        }
        drawCaptions(t, font);
        frames.push_back(Frame{width, height, gl.readPixels()});
    }
    inputs.font = nullptr;
    return frames;
}

Frame halve(const Frame& f) {
    Frame r{f.width / 2, f.height / 2, std::vector<uint8_t>(f.rgba.size() / 4)};
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const int sum = f.at(2 * x, 2 * y, c) + f.at(2 * x + 1, 2 * y, c) + f.at(2 * x, 2 * y + 1, c) +
                                f.at(2 * x + 1, 2 * y + 1, c);
                r.rgba[(static_cast<size_t>(y) * r.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return r;
}

// Bilinear enlargement, pixel centres mapped onto pixel centres: what a page stretching its
// canvas shows.
Frame enlarge(const Frame& f, int width, int height) {
    Frame r{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        const double sy = std::clamp((y + 0.5) * f.height / height - 0.5, 0.0, f.height - 1.0);
        const int y0 = std::min(static_cast<int>(sy), f.height - 2);
        const double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = std::clamp((x + 0.5) * f.width / width - 0.5, 0.0, f.width - 1.0);
            const int x0 = std::min(static_cast<int>(sx), f.width - 2);
            const double fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                const double top = f.at(x0, y0, c) * (1 - fx) + f.at(x0 + 1, y0, c) * fx;
                const double bottom = f.at(x0, y0 + 1, c) * (1 - fx) + f.at(x0 + 1, y0 + 1, c) * fx;
                r.rgba[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return r;
}

// Mean edge step: the differences d between horizontal and vertical neighbours (red channel,
// the captions are white), weighted by themselves: sum(d^2) / sum(|d|). An edge of height D
// drawn in one step gives D; the same edge spread over two pixels gives D / 2.
double meanEdgeStep(const Frame& f) {
    double squares = 0, sum = 0;
    for (int y = 0; y + 1 < f.height; ++y)
        for (int x = 0; x + 1 < f.width; ++x)
            for (const int d : {f.at(x + 1, y, 0) - f.at(x, y, 0), f.at(x, y + 1, 0) - f.at(x, y, 0)}) {
                squares += static_cast<double>(d) * d;
                sum += std::abs(d);
            }
    return sum > 0 ? squares / sum : 0;
}

struct Difference {
    double mean;      // mean absolute difference per colour channel, 0 to 255
    double farShare;  // share of pixels with a channel more than 64 apart
};
Difference compare(const Frame& a, const Frame& b) {
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(a.rgba[i + c] - b.rgba[i + c]);
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 64) ++far;
    }
    const double pixels = static_cast<double>(a.rgba.size() / 4);
    return Difference{total / (3 * pixels), static_cast<double>(far) / pixels};
}

Frame crop(const Frame& f, int left, int top, int width, int height) {
    Frame r{width, height, {}};
    for (int y = top; y < top + height; ++y)
        r.rgba.insert(r.rgba.end(), f.rgba.begin() + (static_cast<long>(y) * f.width + left) * 4,
                      f.rgba.begin() + (static_cast<long>(y) * f.width + left + width) * 4);
    return r;
}

void writeStill(const char* name, const Frame& f) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < f.rgba.size(); i += 4) rgb.insert(rgb.end(), f.rgba.begin() + i, f.rgba.begin() + i + 3);
    EXPECT_TRUE(writePng(std::string(ZARNEX_DOCS_DIR) + "/" + name, f.width, f.height, 3, rgb));
}

class DrawableSize : public ::testing::Test {
protected:
    static void SetUpTestSuite() { inputs.field = new MetaballField(22, 2.0f, 5); }
    static void TearDownTestSuite() {
        delete inputs.field;
        inputs.field = nullptr;
    }
};
}  // namespace

TEST_F(DrawableSize, TwiceTheSizeReducedIsThePicture) {
    constexpr size_t n = std::size(showStills);
    const std::vector<Frame> small = drawAt(1024, 768, showStills, n, true);
    const std::vector<Frame> large = drawAt(2048, 1536, showStills, n, true);
    for (size_t i = 0; i < n; ++i) {
        // Only edges may differ: the reduced frame smooths what the small one draws in whole pixels.
        const Difference d = compare(halve(large[i]), small[i]);
        EXPECT_LT(d.mean, 2.0) << showStills[i] << " s";
        EXPECT_LT(d.farShare, 0.005) << showStills[i] << " s";
    }
}

TEST_F(DrawableSize, CaptionsAreDrawnSharpNotEnlarged) {
    constexpr size_t n = std::size(captionStills);
    const std::vector<Frame> small = drawAt(1024, 768, captionStills, n, false);
    const std::vector<Frame> large = drawAt(2048, 1536, captionStills, n, false);
    for (size_t i = 0; i < n; ++i) {
        const double sharp = meanEdgeStep(large[i]);
        const double enlarged = meanEdgeStep(enlarge(small[i], 2048, 1536));
        EXPECT_GT(sharp, 1.6 * enlarged) << captionStills[i] << " s: " << sharp << " vs " << enlarged;
        // Same text in the same place.
        const Difference d = compare(halve(large[i]), small[i]);
        EXPECT_LT(d.mean, 2.0) << captionStills[i] << " s";
    }

    if (std::getenv("ZARNEX_WRITE_STILLS")) {
        const float t = 15.5f;  // "1st Birthday", the intro's caption at full size
        const Frame sharp = drawAt(2880, 2160, &t, 1, false)[0];
        const Frame blurred = enlarge(drawAt(1024, 768, &t, 1, false)[0], 2880, 2160);
        writeStill("caption_2880x2160.png", crop(sharp, 1020, 900, 1080, 320));
        writeStill("caption_1024x768_enlarged.png", crop(blurred, 1020, 900, 1080, 320));
    }
}

TEST_F(DrawableSize, OtherShapesGetBlackBarsAroundTheSamePicture) {
    const float t = 25.0f;
    const Frame square = drawAt(1024, 768, &t, 1, true)[0];
    // The picture keeps its 1024 x 768 pixels, centred between the bars.
    struct Case {
        int width, height, left, top;
    } cases[] = {{1280, 768, 128, 0}, {1024, 900, 0, 66}};
    for (const Case& c : cases) {
        const Frame f = drawAt(c.width, c.height, &t, 1, true)[0];
        // The software renderer's edge rounding is not quite the same a whole number of pixels
        // further on: a handful of pixels may differ by a step.
        const Frame inner = crop(f, c.left, c.top, 1024, 768);
        size_t differing = 0;
        for (size_t i = 0; i < inner.rgba.size(); i += 4)
            if (!std::equal(&inner.rgba[i], &inner.rgba[i] + 3, &square.rgba[i])) ++differing;
        EXPECT_LE(differing, 20u) << c.width << "x" << c.height;
        EXPECT_LT(compare(inner, square).mean, 0.01) << c.width << "x" << c.height;
        size_t lit = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool inside = x >= c.left && x < c.left + 1024 && y >= c.top && y < c.top + 768;
                if (!inside && (f.at(x, y, 0) | f.at(x, y, 1) | f.at(x, y, 2))) ++lit;
            }
        EXPECT_EQ(lit, 0u) << c.width << "x" << c.height;
    }
}
