// The metaball field on a cubic grid and its marching-cubes polygoniser.
#pragma once

class MetaballField {
public:
    MetaballField(int n, float extent, int ballCount);
    ~MetaballField();
    MetaballField(const MetaballField&) = delete;
    MetaballField& operator=(const MetaballField&) = delete;
};
