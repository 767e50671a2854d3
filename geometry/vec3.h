// Vec3, the three-float vector the polygoniser and the scenes share, and the
// single-precision sine, cosine and square root all geometry goes through.
#pragma once

// Each widens to double, calls the standard function and rounds back to float, so every
// build (x87 or SSE, any libm float variant) takes its trigonometry from the same place.
float sine(float a);
float cosine(float a);
float squareRoot(float a);

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3& set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
        return *this;
    }
    float length() const { return squareRoot(x * x + y * y + z * z); }
    Vec3& scale(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // The zero vector has no direction and is left as it is.
    Vec3& normalize() {
        const float len = length();
        if (len == 0.0f) return *this;
        return scale(1.0f / len);
    }
};

// Handed to OpenGL as three contiguous floats (glVertex3fv, glNormal3fv).
static_assert(sizeof(Vec3) == 3 * sizeof(float));
