// The single-precision scalar functions of the geometry.
#include "geometry/vec3.h"

#include <cmath>

float sine(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float cosine(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float squareRoot(float a) { return static_cast<float>(std::sqrt(static_cast<double>(a))); }
