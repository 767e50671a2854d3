// Derives the two marching-cubes tables for the field's corner and edge numbering and prints
// them as geometry/marching_tables.cpp:  zarnex-marching-tables > geometry/marching_tables.cpp
//
// Corner n's bit is set when the corner lies below the iso level. On every face the contour runs
// once around each maximal run of below corners, so a face with two diagonal below corners
// always separates them. That choice depends on the face alone, which is what makes the surfaces
// of neighbouring cubes meet without cracks. The face segments chain into closed loops on the
// cube's surface; each loop is cut into a fan of triangles wound so that the surface faces away
// from the below corners (counter-clockwise seen from the above side).
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int edgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Each face's corners in counter-clockwise order seen from outside the cube (c0 (0,0,0),
// c1 (1,0,0), c2 (1,0,1), c3 (0,0,1), c4..c7 the same one step up in y).
const int faceCorners[6][4] = {
    {0, 1, 2, 3},  // y low
    {4, 7, 6, 5},  // y high
    {0, 4, 5, 1},  // z low
    {3, 2, 6, 7},  // z high
    {0, 3, 7, 4},  // x low
    {1, 5, 6, 2},  // x high
};

// Rows given by convention; the generator checks each against the loops it derives.
struct FixedRow {
    int index;
    std::vector<int> edges;
};
const FixedRow fixedRows[] = {
    {1, {0, 8, 3}},
    {2, {0, 1, 9}},
    {3, {1, 8, 3, 9, 8, 1}},
    {6, {9, 2, 10, 0, 2, 9}},
    {7, {2, 8, 3, 2, 10, 8, 10, 9, 8}},
    {15, {9, 8, 10, 10, 8, 11}},
    {127, {7, 11, 6}},
    {128, {7, 6, 11}},
    {254, {0, 3, 8}},
};

int edgeBetween(int a, int b) {
    for (int e = 0; e < 12; ++e)
        if ((edgeCorners[e][0] == a && edgeCorners[e][1] == b) || (edgeCorners[e][0] == b && edgeCorners[e][1] == a))
            return e;
    std::fprintf(stderr, "corners %d and %d share no edge\n", a, b);
    std::exit(1);
}

bool below(int index, int corner) { return (index >> corner) & 1; }

int edgeMask(int index) {
    int mask = 0;
    for (int e = 0; e < 12; ++e)
        if (below(index, edgeCorners[e][0]) != below(index, edgeCorners[e][1])) mask |= 1 << e;
    return mask;
}

// next[e]: the cut edge that the contour reaches from cut edge e across one face (-1: none).
void faceSegments(int index, int next[12]) {
    for (int e = 0; e < 12; ++e) next[e] = -1;
    for (const auto& face : faceCorners) {
        for (int n = 0; n < 4; ++n) {
            const int prev = face[(n + 3) % 4];
            const int here = face[n];
            if (below(index, prev) || !below(index, here)) continue;
            // A run of below corners starts here: walk to its end.
            int last = n;
            while (below(index, face[(last + 1) % 4])) last = (last + 1) % 4;
            const int from = edgeBetween(prev, here);
            const int to = edgeBetween(face[last], face[(last + 1) % 4]);
            if (next[from] != -1) {
                std::fprintf(stderr, "case %d: edge %d starts two segments\n", index, from);
                std::exit(1);
            }
            next[from] = to;
        }
    }
}

std::vector<std::vector<int>> loops(int index) {
    int next[12];
    faceSegments(index, next);
    std::vector<std::vector<int>> result;
    bool used[12] = {};
    for (int start = 0; start < 12; ++start) {
        if (next[start] == -1 || used[start]) continue;
        std::vector<int> loop;
        for (int e = start; !used[e]; e = next[e]) {
            used[e] = true;
            loop.push_back(e);
        }
        result.push_back(loop);
    }
    return result;
}

std::vector<int> fans(const std::vector<std::vector<int>>& loopList) {
    std::vector<int> row;
    for (const auto& loop : loopList)
        for (size_t i = 1; i + 1 < loop.size(); ++i) row.insert(row.end(), {loop[0], loop[i], loop[i + 1]});
    return row;
}

// True when the edges a row's triangles leave uncancelled are exactly the derived face segments,
// each run the same way: the row closes the same loops with the same winding.
bool boundaryMatches(const std::vector<int>& row, int index) {
    int count[12][12] = {};
    for (size_t t = 0; t < row.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++count[row[t + k]][row[t + (k + 1) % 3]];
    int next[12];
    faceSegments(index, next);
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b) {
            const int net = count[a][b] - count[b][a];
            const int want = next[a] == b ? 1 : (next[b] == a ? -1 : 0);
            if (net != want) return false;
        }
    return true;
}

}  // namespace

int main() {
    std::vector<int> rows[256];
    for (int index = 0; index < 256; ++index) {
        rows[index] = fans(loops(index));
        if (rows[index].size() > 15) {
            std::fprintf(stderr, "case %d needs %zu triangles\n", index, rows[index].size() / 3);
            return 1;
        }
    }
    for (const FixedRow& fixed : fixedRows) {
        if (!boundaryMatches(fixed.edges, fixed.index)) {
            std::fprintf(stderr, "fixed row %d does not close the derived loops\n", fixed.index);
            return 1;
        }
        rows[fixed.index] = fixed.edges;
    }

    std::printf(
        "// The polygoniser's edge numbering and its two tables; written by\n"
        "// tools/marching_tables (zarnex-marching-tables > geometry/marching_tables.cpp).\n"
        "#include \"geometry/marching_tables.h\"\n\n"
        "// The tables as this generator lays them out.\n"
        "// clang-format off\n"
        "const int8_t edgeCorners[12][2] = {\n");
    for (int e = 0; e < 12; ++e)
        std::printf("%s{%d, %d},%s", e % 4 == 0 ? "    " : " ", edgeCorners[e][0], edgeCorners[e][1],
                    e % 4 == 3 ? "\n" : "");
    std::printf(
        "};\n\n"
        "// Bit e is set when edge e joins a corner below the iso level to one that is not.\n"
        "const int32_t edgeTable[256] = {\n");
    for (int index = 0; index < 256; ++index)
        std::printf("%s0x%03X,%s", index % 8 == 0 ? "    " : " ", edgeMask(index), index % 8 == 7 ? "\n" : "");
    std::printf(
        "};\n\n"
        "// Triangles as triples of edge numbers, wound counter-clockwise seen from the side above\n"
        "// the iso level; -1 ends the row.\n"
        "const int8_t triTable[256][16] = {\n");
    for (int index = 0; index < 256; ++index) {
        std::printf("    {");
        for (int i = 0; i < 16; ++i) {
            const int v = i < static_cast<int>(rows[index].size()) ? rows[index][i] : -1;
            std::printf("%s%d", i ? ", " : "", v);
        }
        std::printf("},\n");
    }
    std::printf("};\n// clang-format on\n");
    return 0;
}
