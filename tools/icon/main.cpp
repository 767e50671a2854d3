// Writes the program's icon: a glowing cube seen corner-on, in the show's blues, at 16 and 32
// pixels. Sixteen colours keep each image a few hundred bytes: the icon travels inside the
// program, which is counted in bytes.
//   zarnex-icon OUT.ico
#include "tools/common/bytes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Colour {
    float r, g, b;
};

// Faces lit from above, the bar's blue on the left, bright edges.
constexpr Colour topFace{0.55f, 0.78f, 1.0f};
constexpr Colour leftFace{0.3f, 0.6f, 0.9f};
constexpr Colour rightFace{0.1f, 0.25f, 0.5f};
constexpr Colour edge{0.92f, 0.97f, 1.0f};

// Index 0 is what transparent pixels hold; the rest is a ramp through the four colours.
const std::array<Colour, 16> palette = [] {
    std::array<Colour, 16> p{};
    const Colour stops[] = {{0.02f, 0.05f, 0.12f}, rightFace, leftFace, topFace, edge};
    for (int i = 1; i < 16; ++i) {
        const float t = static_cast<float>(i - 1) / 14.0f * 4.0f;
        const int k = t >= 4.0f ? 3 : static_cast<int>(t);
        const float f = t - static_cast<float>(k);
        p[i] = {stops[k].r + (stops[k + 1].r - stops[k].r) * f, stops[k].g + (stops[k + 1].g - stops[k].g) * f,
                stops[k].b + (stops[k + 1].b - stops[k].b) * f};
    }
    return p;
}();

struct Point {
    float x, y;
};

// Which side of the line a to b the point lies on.
float side(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool inQuad(const Point (&q)[4], Point p) {
    bool negative = false, positive = false;
    for (int i = 0; i < 4; ++i) {
        const float s = side(q[i], q[(i + 1) % 4], p);
        negative = negative || s < 0;
        positive = positive || s > 0;
    }
    return !(negative && positive);
}

float distanceToSegment(Point a, Point b, Point p) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// The cube's colour at a point of the unit square (y down), or false outside it.
bool cubeColour(Point p, float pixel, Colour& out) {
    const float r = 0.47f, c = 0.5f, w = r * std::sqrt(3.0f) / 2.0f;
    const Point top{c, c - r}, upperRight{c + w, c - r / 2}, lowerRight{c + w, c + r / 2}, bottom{c, c + r},
        lowerLeft{c - w, c + r / 2}, upperLeft{c - w, c - r / 2}, front{c, c};
    const Point faces[3][4] = {{top, upperRight, front, upperLeft},
                               {upperLeft, front, bottom, lowerLeft},
                               {front, upperRight, lowerRight, bottom}};
    const Colour shades[3] = {topFace, leftFace, rightFace};
    for (int f = 0; f < 3; ++f) {
        if (!inQuad(faces[f], p)) continue;
        out = shades[f];
        const Point edges[9][2] = {{top, upperRight},   {upperRight, lowerRight}, {lowerRight, bottom},
                                   {bottom, lowerLeft}, {lowerLeft, upperLeft},   {upperLeft, top},
                                   {front, upperLeft},  {front, upperRight},      {front, bottom}};
        for (const auto& e : edges)
            if (distanceToSegment(e[0], e[1], p) < 0.6f * pixel) out = edge;
        return true;
    }
    return false;
}

int nearest(Colour c) {
    int best = 1;
    float bestDistance = 1e9f;
    for (int i = 1; i < 16; ++i) {
        const float dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        const float d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

// Palette indices, top row first; -1 is transparent. 4 x 4 samples per pixel.
std::vector<int> drawIcon(int size) {
    std::vector<int> pixels(static_cast<size_t>(size * size), -1);
    const float pixel = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const Point p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f) * pixel,
                                  (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f) * pixel};
                    Colour c;
                    if (!cubeColour(p, pixel, c)) continue;
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++covered;
                }
            }
            if (covered < 8) continue;
            const float n = static_cast<float>(covered);
            pixels[static_cast<size_t>(y * size + x)] = nearest({sum.r / n, sum.g / n, sum.b / n});
        }
    }
    return pixels;
}

// One icon image: the bitmap header (height doubled for the mask), the palette, the 4-bit
// colour rows and the 1-bit transparency mask, both bottom row first, rows padded to 4 bytes.
std::vector<uint8_t> iconImage(int size) {
    const std::vector<int> pixels = drawIcon(size);
    const int colourRow = (size * 4 + 31) / 32 * 4, maskRow = (size + 31) / 32 * 4;
    std::vector<uint8_t> out;
    putLe32(out, 40);
    putLe32(out, static_cast<uint32_t>(size));
    putLe32(out, static_cast<uint32_t>(2 * size));
    putLe16(out, 1);
    putLe16(out, 4);
    for (int i = 0; i < 6; ++i) putLe32(out, i == 1 ? static_cast<uint32_t>((colourRow + maskRow) * size) : 0);
    for (const Colour& c : palette) {
        for (float v : {c.b, c.g, c.r}) out.push_back(static_cast<uint8_t>(std::lround(v * 255.0f)));
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(colourRow), 0);
        for (int x = 0; x < size; ++x) {
            const int index = pixels[static_cast<size_t>(y * size + x)];
            row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>((index < 0 ? 0 : index) << (x % 2 ? 0 : 4));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(maskRow), 0);
        for (int x = 0; x < size; ++x)
            if (pixels[static_cast<size_t>(y * size + x)] < 0) row[static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarnex-icon OUT.ico\n");
        return 2;
    }
    const int sizes[] = {16, 32};
    std::vector<std::vector<uint8_t>> images;
    for (int size : sizes) images.push_back(iconImage(size));

    std::vector<uint8_t> file;
    putLe16(file, 0);
    putLe16(file, 1);  // an icon, not a cursor
    putLe16(file, static_cast<uint32_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file.push_back(static_cast<uint8_t>(sizes[i]));
        file.push_back(static_cast<uint8_t>(sizes[i]));
        file.push_back(16);  // colours
        file.push_back(0);
        putLe16(file, 1);  // planes
        putLe16(file, 4);  // bits per pixel
        putLe32(file, static_cast<uint32_t>(images[i].size()));
        putLe32(file, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

    if (!writeFileBytes(argv[1], file)) {
        std::fprintf(stderr, "zarnex-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
