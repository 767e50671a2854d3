// The cube primitive of the three cube scenes, and the arms the star and the tentacles build of it.
#pragma once

// The axis-aligned cube from -h to +h on each axis: one GL_QUADS batch of 24 vertices in the
// current colour, no normals or texture coordinates.
void drawCube(float h);

// One arm of ten shrinking cubes along the local +z axis: straight (the star) or bending at every
// cube with the sines of t (the tentacles).
void drawStraightArm(float t);
void drawBentArm(float t);

// The six arms of the star and the tentacles along +z, +x, -z, -x, +y and -y of the current
// matrix, which is left turned by the last arm's rotation.
void drawSixArms(void (*arm)(float), float t);
