// The marching-cubes numbering and tables of the metaball polygoniser. Cube index: bit n set
// when corner cn lies below the iso level.
#pragma once

#include <cstdint>

// Edge e runs from corner edgeCorners[e][0] to corner edgeCorners[e][1].
extern const int8_t edgeCorners[12][2];
// Bit e (0 to 11) set when edge e is cut.
extern const int32_t edgeTable[256];
// Up to five triangles as triples of edge numbers, ended by -1.
extern const int8_t triTable[256][16];
