// Double-precision 4 x 4 matrices that follow the GL 1.1 and GLU matrix calls, so tests can
// tell where drawn geometry lands (in eye space, or in window pixels).
#pragma once

#include <array>
#include <cmath>
#include <numbers>

// Computes in doubles what the fixed-function matrix calls compute, so a test can multiply
// matrices in GL call order and send points through the product. The builder functions write their
// matrices row by row, and Mat4::rows turns them into GL's column order. P3 serves for points and
// directions alike; apply treats its argument as a point, with w = 1.
struct P3 {
    double x = 0, y = 0, z = 0;
};

inline P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator*(P3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double norm(P3 a) { return std::sqrt(dot(a, a)); }

// Column-major like GL: m[column * 4 + row].
struct Mat4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 rows(std::array<double, 16> r) {
        Mat4 out;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) out.m[col * 4 + row] = r[row * 4 + col];
        return out;
    }
    // In a * b the right factor acts on the point first, as when GL multiplies a new call onto the
    // current matrix.
    Mat4 operator*(const Mat4& b) const {
        Mat4 out;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * b.m[col * 4 + k];
                out.m[col * 4 + row] = s;
            }
        return out;
    }
    // The point transformed, with the homogeneous w returned separately.
    P3 apply(P3 p, double* wOut = nullptr) const {
        const double v[4] = {p.x, p.y, p.z, 1};
        double r[4];
        for (int row = 0; row < 4; ++row) {
            r[row] = 0;
            for (int k = 0; k < 4; ++k) r[row] += m[k * 4 + row] * v[k];
        }
        // The result is not divided by w; after a perspective matrix the caller must do that.
        if (wOut) *wOut = r[3];
        return {r[0], r[1], r[2]};
    }
};

inline Mat4 translation(double x, double y, double z) {
    return Mat4::rows({1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1});
}

inline Mat4 scaling(double x, double y, double z) {
    return Mat4::rows({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

// glRotatef: degrees about an axis (normalised here, as GL does).
inline Mat4 rotation(double degrees, double x, double y, double z) {
    // The axis must not be zero, or the divisions below give NaN.
    const double len = std::sqrt(x * x + y * y + z * z);
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    return Mat4::rows({t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0,  //
                       t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0,  //
                       t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0,  //
                       0, 0, 0, 1});
}

inline Mat4 lookAt(P3 eye, P3 centre, P3 up) {
    P3 f = centre - eye;
    f = f * (1 / norm(f));
    P3 s = cross(f, up);
    // f and up need not be perpendicular, so their cross product can be shorter than 1 and is
    // scaled back. They must not be parallel. u then has unit length by itself.
    s = s * (1 / norm(s));
    const P3 u = cross(s, f);
    // The translation is on the right, so the eye moves to the origin before the axes turn.
    // Negating f makes the view look down -z.
    return Mat4::rows({s.x, s.y, s.z, 0, u.x, u.y, u.z, 0, -f.x, -f.y, -f.z, 0, 0, 0, 0, 1}) *
           translation(-eye.x, -eye.y, -eye.z);
}

inline Mat4 perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    // Dividing by 360 takes half the angle in radians: 90 degrees gives tan 45 and f = 1.
    const double f = 1 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
    // With zNear 1 and zFar 3 the depth row is -2, -3: z = -1 gives -1 with w 1, and z = -3 gives
    // 3 with w 3, so depth runs from -1 to 1 after the division.
    return Mat4::rows({f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / (zNear - zFar),
                       2 * zFar * zNear / (zNear - zFar), 0, 0, -1, 0});
}
