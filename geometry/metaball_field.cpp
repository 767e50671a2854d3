// Placeholder until the field is built.
#include "geometry/metaball_field.h"

MetaballField::MetaballField(int, float, int) {}
MetaballField::~MetaballField() = default;
