// The GLU calls the show uses, over the browser's GL layer: the perspective and look-at
// matrices and the 2D orthographic projection, and mipmaps built from level 0.
#include "platform/web/gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double radians = fovy / 2 * M_PI / 180;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    if (depth == 0 || sine == 0 || aspect == 0) return;
    const double cotangent = std::cos(radians) / sine;
    // A table laid out by hand.
    // clang-format off
    const GLdouble m[16] = {
        cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0, 0, 0, -(zFar + zNear) / depth, -1, 0, 0, -2 * zNear * zFar / depth, 0,
    };
    // clang-format on
    glMultMatrixd(m);
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    // A table laid out by hand.
    // clang-format off
    const GLdouble m[16] = {
        2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0, -1, 0,
        -(right + left) / (right - left), -(top + bottom) / (top - bottom), 0, 1,
    };
    // clang-format on
    glMultMatrixd(m);
}

namespace {
void normalize(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
}  // namespace

// The view basis in single precision, then the translation to the eye.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ) {
    float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                        static_cast<float>(centerZ - eyeZ)};
    float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    normalize(forward);
    float side[3];
    cross(forward, up, side);
    normalize(side);
    cross(side, forward, up);
    // A table laid out by hand.
    // clang-format off
    const GLfloat m[16] = {
        side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0, side[2], up[2], -forward[2], 0, 0, 0, 0, 1,
    };
    // clang-format on
    glMultMatrixf(m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

// WebGL builds the chain itself; it needs power-of-two sizes, which every texture of the show has.
GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const void* data) {
    if (width <= 0 || height <= 0 || (width & (width - 1)) != 0 || (height & (height - 1)) != 0)
        return GLU_INVALID_VALUE;
    glTexImage2D(target, 0, internalFormat, width, height, 0, format, type, data);
    glLayerGenerateMipmaps(target);
    return 0;
}
