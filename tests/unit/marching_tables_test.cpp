// The marching-cubes tables: the edge table follows from the corner rule, every triangle row
// names exactly its cut edges, the given rows hold, and the pieces of neighbouring cubes meet.
#include "geometry/marching_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Corner positions of the cube layout (c0..c3 lower y, c4..c7 upper y).
const int cornerAt[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};

bool below(int index, int corner) { return (index >> corner) & 1; }

std::vector<int> rowOf(int index) {
    std::vector<int> row;
    for (int i = 0; i < 16 && triTable[index][i] != -1; ++i) row.push_back(triTable[index][i]);
    return row;
}

// Edge midpoint in doubled coordinates (0, 1 or 2 per axis).
std::array<int, 3> midpoint(int edge) {
    std::array<int, 3> p;
    for (int a = 0; a < 3; ++a) p[a] = cornerAt[edgeCorners[edge][0]][a] + cornerAt[edgeCorners[edge][1]][a];
    return p;
}

// The corner states on one face (corners whose coordinate on axis is side), keyed by the
// positions of those corners within the face, so that facing sides of two cubes compare equal.
int faceKey(int index, int axis, int side) {
    int key = 0;
    for (int c = 0; c < 8; ++c) {
        if (cornerAt[c][axis] != side) continue;
        int slot = 0;
        for (int other = 0, bit = 0; other < 3; ++other)
            if (other != axis) slot |= cornerAt[c][other] << bit++;
        if (below(index, c)) key |= 1 << slot;
    }
    return key;
}

using Segment = std::pair<std::array<int, 3>, std::array<int, 3>>;

// The oriented edges of a row that no other triangle of the row cancels, grouped by the cube
// face they lie on (axis * 2 + side). Fails the test if a row is not a manifold piece or if a
// loose edge leaves the cube's surface.
std::map<int, std::set<Segment>> faceBoundary(int index) {
    int count[12][12] = {};
    const std::vector<int> row = rowOf(index);
    for (size_t t = 0; t < row.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++count[row[t + k]][row[t + (k + 1) % 3]];
    std::map<int, std::set<Segment>> faces;
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b) {
            if (count[a][b] == 0) continue;
            EXPECT_EQ(count[a][b], 1) << "case " << index << ": edge " << a << "->" << b << " used twice";
            if (count[b][a] == 1) continue;  // shared by two triangles, wound oppositely
            const auto pa = midpoint(a), pb = midpoint(b);
            int face = -1;
            for (int axis = 0; axis < 3; ++axis)
                if (pa[axis] == pb[axis] && pa[axis] != 1) face = axis * 2 + pa[axis] / 2;
            EXPECT_NE(face, -1) << "case " << index << ": loose edge " << a << "->" << b << " inside the cube";
            faces[face].insert({pa, pb});
        }
    return faces;
}

}  // namespace

TEST(MarchingTables, EdgeTableFollowsFromTheCorners) {
    for (int index = 0; index < 256; ++index) {
        int mask = 0;
        for (int e = 0; e < 12; ++e)
            if (below(index, edgeCorners[e][0]) != below(index, edgeCorners[e][1])) mask |= 1 << e;
        EXPECT_EQ(edgeTable[index], mask) << index;
    }
    EXPECT_EQ(edgeTable[0], 0);
    EXPECT_EQ(edgeTable[1], 0x109);
    EXPECT_EQ(edgeTable[2], 0x203);
    EXPECT_EQ(edgeTable[3], 0x30A);
    EXPECT_EQ(edgeTable[16], 0x190);
}

TEST(MarchingTables, EveryRowNamesExactlyItsCutEdges) {
    for (int index = 0; index < 256; ++index) {
        const auto& raw = triTable[index];
        int length = 0;
        while (length < 16 && raw[length] != -1) ++length;
        ASSERT_LT(length, 16) << "row " << index << " has no terminator";
        ASSERT_EQ(length % 3, 0) << index;
        int named = 0;
        for (int i = 0; i < length; ++i) {
            ASSERT_GE(raw[i], 0);
            ASSERT_LT(raw[i], 12);
            named |= 1 << raw[i];
        }
        for (int t = 0; t < length; t += 3)
            EXPECT_TRUE(raw[t] != raw[t + 1] && raw[t + 1] != raw[t + 2] && raw[t] != raw[t + 2]) << index;
        EXPECT_EQ(named, edgeTable[index]) << index;
    }
}

TEST(MarchingTables, GivenRowsHold) {
    const std::map<int, std::vector<int>> given = {
        {1, {0, 8, 3}},
        {2, {0, 1, 9}},
        {3, {1, 8, 3, 9, 8, 1}},
        {6, {9, 2, 10, 0, 2, 9}},
        {7, {2, 8, 3, 2, 10, 8, 10, 9, 8}},
        {15, {9, 8, 10, 10, 8, 11}},
        {127, {7, 11, 6}},
        {128, {7, 6, 11}},
        {254, {0, 3, 8}},
        {0, {}},
        {255, {}},
    };
    for (const auto& [index, row] : given) EXPECT_EQ(rowOf(index), row) << index;
}

// Two cubes side by side share a face; whenever their corners agree on it, the loose edges
// each leaves on that face must be the other's, reversed. With every row a manifold piece,
// that makes every assembled surface closed and consistently wound.
TEST(MarchingTables, NeighbouringPiecesMeetWithoutCracks) {
    std::vector<std::map<int, std::set<Segment>>> boundary(256);
    for (int index = 0; index < 256; ++index) boundary[index] = faceBoundary(index);

    for (int axis = 0; axis < 3; ++axis)
        for (int low = 0; low < 256; ++low)           // the cube on the low side...
            for (int high = 0; high < 256; ++high) {  // ...and its neighbour one step up the axis
                if (faceKey(low, axis, 1) != faceKey(high, axis, 0)) continue;
                std::set<Segment> mapped;
                for (const Segment& s : boundary[high][axis * 2]) {
                    Segment r{s.second, s.first};
                    r.first[axis] += 2;
                    r.second[axis] += 2;
                    mapped.insert(r);
                }
                auto it = boundary[low].find(axis * 2 + 1);
                const std::set<Segment> none;
                EXPECT_EQ(it == boundary[low].end() ? none : it->second, mapped)
                    << "axis " << axis << ", cases " << low << " | " << high;
            }
}
