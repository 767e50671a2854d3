// The GL 1.1 subset the show draws with, over WebGL. Immediate-mode vertices are transformed on
// the CPU into clip space and gathered, whatever the matrices do between them, into one large
// indexed triangle batch; the batch is drawn when a state it depends on changes, before a
// clear and when the frame is presented. Lines become quads of their width, so every draw is
// one triangle list and matrix changes never break a batch.
#include "platform/web/gl.h"

#include <GL/gl.h>
#include <webgl/webgl1.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Element m[c * 4 + row] holds column c, so m[12], m[13] and m[14] are the translation.
struct Matrix {
    float m[16];  // column-major, as GL keeps it
};

constexpr Matrix identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Returns a * b, which applies b to a point first and a second. The result is built in a local, so
// callers may pass the matrix they are about to overwrite.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] + a.m[8 + row] * b.m[c * 4 + 2] +
                               a.m[12 + row] * b.m[c * 4 + 3];
    return r;
}

// Clip position, colour, texture coordinate: the one vertex layout of every batch.
struct Vertex {
    // Clip coordinates not yet divided by w, except in the corners addLine makes, which are
    // already divided and carry w = 1.
    float x, y, z, w;
    float r, g, b, a;
    float s, t;
};

constexpr int stackDepth = 32;

struct State {
    // Only level 0 is filled at the start; glPushMatrix writes each higher level before depth
    // reaches it.
    Matrix stacks[2][stackDepth];  // model-view, projection
    int depth[2] = {0, 0};
    int mode = 0;
    // Cached projection times model-view. Whatever alters the top of either stack must set
    // clipDirty, or later vertices are placed with the old product.
    Matrix clipFromObject = identity;
    bool clipDirty = false;

    float color[4] = {1, 1, 1, 1};
    float texCoord[2] = {0, 0};
    float lineWidth = 1;
    int viewportWidth = 1;
    int viewportHeight = 1;

    // From here to boundTexture the fields mirror what WebGL was last told, so a call that repeats
    // a value can return without ending the batch. The starting values have to match WebGL's own.
    bool texturing = false;
    bool blending = false;
    bool depthTest = false;
    bool depthWrites = true;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    GLuint boundTexture = 0;

    GLenum primitive = 0;
    size_t primitiveStart = 0;  // first vertex of the open glBegin
    // Vertices of the open glBegin, kept apart from the batch so that a flush before glEnd cannot
    // draw half a primitive.
    std::vector<Vertex> primitiveVertices;
    std::vector<Vertex> vertices;
    // Positions in vertices, counted from the start of the batch; both vectors must be emptied
    // together.
    std::vector<uint32_t> indices;

    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint texturingUniform = -1;
    DrawStats stats;
};

// Null until glLayerStart makes it. The functions that use it do so without a check, so that call
// has to come first.
State* state = nullptr;

// The matrix that glMatrixMode has selected. Writing through this reference leaves clipDirty
// alone, so the writer must set it.
Matrix& top() { return state->stacks[state->mode][state->depth[state->mode]]; }

// Multiplies only when a vertex needs the product, so a run of matrix calls between two vertices
// costs one multiplication here.
const Matrix& clipFromObject() {
    if (state->clipDirty) {
        state->clipFromObject = multiply(state->stacks[1][state->depth[1]], state->stacks[0][state->depth[0]]);
        state->clipDirty = false;
    }
    return state->clipFromObject;
}

void changeTop(const Matrix& m) {
    top() = m;
    state->clipDirty = true;
}

// Draws the batch under the state WebGL holds now, so callers flush before they change that state.
// The emscripten_ functions reach WebGL itself, while the plain gl names are the ones defined
// here.
void flush() {
    State& s = *state;
    if (s.indices.empty()) return;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(Vertex)),
                            s.vertices.data(), GL_STREAM_DRAW);
    // The index buffer needs no bind here: glLayerStart bound it and nothing in between binds
    // another.
    emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.indices.size() * sizeof(uint32_t)),
                            s.indices.data(), GL_STREAM_DRAW);
    emscripten_glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++s.stats.drawCalls;
    s.stats.vertices += static_cast<int>(s.vertices.size());
    // Clearing keeps the vectors' capacity, so later batches refill the same memory.
    s.vertices.clear();
    s.indices.clear();
}

// Sets a flag of the batch's state: what is gathered so far is drawn under the old value first.
void setFlag(bool& flag, bool value, GLenum cap) {
    // Without this test a repeated glEnable would split the batch for nothing.
    if (flag == value) return;
    flush();
    flag = value;
    // WebGL has no switch for texturing, so the shader gets a weight instead: 1 multiplies by the
    // texel, 0 by white.
    if (cap == GL_TEXTURE_2D)
        emscripten_glUniform1f(state->texturingUniform, value ? 1.0f : 0.0f);
    else if (value)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

// Null makes glEnable and glDisable ignore the capability.
bool* flagOf(GLenum cap) {
    switch (cap) {
        case GL_TEXTURE_2D: return &state->texturing;
        case GL_BLEND: return &state->blending;
        case GL_DEPTH_TEST: return &state->depthTest;
        default: return nullptr;  // texture coordinate generation and the like: never on in the show
    }
}

void addTriangle(uint32_t a, uint32_t b, uint32_t c) { state->indices.insert(state->indices.end(), {a, b, c}); }

// A line from a to b as a quad of the line width in pixels, built in window space.
void addLine(const Vertex& a, const Vertex& b) {
    State& s = *state;
    // Dividing by a zero w has no result, so such a line is dropped.
    if (a.w == 0 || b.w == 0) return;
    const float ax = a.x / a.w, ay = a.y / a.w, bx = b.x / b.w, by = b.y / b.w;
    // Scaling by the viewport makes the direction true on screen when it is not square. These are
    // twice the pixel distances, as device units run from -1 to 1, but the factor cancels in the
    // division by length.
    const float dx = (bx - ax) * static_cast<float>(s.viewportWidth);
    const float dy = (by - ay) * static_cast<float>(s.viewportHeight);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    // Half the width across the line, back in normalised device units.
    const float ox = -dy / length * s.lineWidth / static_cast<float>(s.viewportWidth);
    // For a horizontal line of width 2 in a viewport 600 high, oy is 2 / 600. One device unit is
    // 300 pixels there, so each side moves 1 pixel and the quad is 2 pixels thick.
    const float oy = dx / length * s.lineWidth / static_cast<float>(s.viewportHeight);
    const uint32_t first = static_cast<uint32_t>(s.vertices.size());
    for (const Vertex* v : {&a, &b}) {
        const float x = v->x / v->w, y = v->y / v->w, z = v->z / v->w;
        Vertex side = *v;
        side.z = z;
        // The position is already divided, so w is 1 and the GPU's own division changes nothing.
        side.w = 1;
        side.x = x + ox;
        side.y = y + oy;
        s.vertices.push_back(side);
        side.x = x - ox;
        side.y = y - oy;
        s.vertices.push_back(side);
    }
    // The corners were stored as a plus, a minus, b plus, b minus the offset; the two triangles
    // share the diagonal from a plus to b minus.
    addTriangle(first, first + 1, first + 3);
    addTriangle(first, first + 3, first + 2);
}

// Turns the open primitive's vertices into triangles of the batch.
void closePrimitive() {
    State& s = *state;
    std::vector<Vertex>& p = s.primitiveVertices;
    const uint32_t n = static_cast<uint32_t>(p.size());
    if (s.primitive == GL_LINES || s.primitive == GL_LINE_STRIP || s.primitive == GL_LINE_LOOP) {
        const uint32_t step = s.primitive == GL_LINES ? 2 : 1;
        // Writing i + 1 < n rather than i < n - 1 keeps the unsigned count from wrapping at n = 0.
        // With GL_LINES an odd last vertex is left out: 5 vertices give the pairs 0-1 and 2-3.
        for (uint32_t i = 0; i + 1 < n; i += step) addLine(p[i], p[i + 1]);
        // With two vertices the closing line would repeat the one just added.
        if (s.primitive == GL_LINE_LOOP && n > 2) addLine(p[n - 1], p[0]);
        p.clear();
        return;
    }
    // Taken before the vertices are appended, since the indices below count from the start of the
    // batch.
    const uint32_t base = static_cast<uint32_t>(s.vertices.size());
    s.vertices.insert(s.vertices.end(), p.begin(), p.end());
    p.clear();
    switch (s.primitive) {
        case GL_TRIANGLES:
            for (uint32_t i = 0; i + 2 < n; i += 3) addTriangle(base + i, base + i + 1, base + i + 2);
            break;
        case GL_QUADS:
            for (uint32_t i = 0; i + 3 < n; i += 4) {
                addTriangle(base + i, base + i + 1, base + i + 2);
                addTriangle(base + i, base + i + 2, base + i + 3);
            }
            break;
        case GL_TRIANGLE_STRIP:
        case GL_QUAD_STRIP:
            // Every odd triangle swaps its first two vertices to keep the same winding. Four
            // vertices give 0, 1, 2 and then 2, 1, 3, which also covers one quad of a quad strip.
            for (uint32_t i = 0; i + 2 < n; ++i)
                if (i % 2 == 0)
                    addTriangle(base + i, base + i + 1, base + i + 2);
                else
                    addTriangle(base + i + 1, base + i, base + i + 2);
            break;
        case GL_TRIANGLE_FAN:
        case GL_POLYGON:
            for (uint32_t i = 1; i + 1 < n; ++i) addTriangle(base, base + i, base + i + 1);
            break;
        default:
            s.vertices.resize(base);  // points are not drawn by the show
            break;
    }
}

// Transforms the point, with w taken as 1, by the matrices of this moment and stores the current
// colour and texture coordinate with it. Later changes to any of them leave it untouched.
void vertex(float x, float y, float z) {
    State& s = *state;
    const float* m = clipFromObject().m;
    s.primitiveVertices.push_back(Vertex{
        m[0] * x + m[4] * y + m[8] * z + m[12],
        m[1] * x + m[5] * y + m[9] * z + m[13],
        m[2] * x + m[6] * y + m[10] * z + m[14],
        m[3] * x + m[7] * y + m[11] * z + m[15],
        s.color[0],
        s.color[1],
        s.color[2],
        s.color[3],
        s.texCoord[0],
        s.texCoord[1],
    });
}

// The compile status is not read here; a shader that did not compile makes the link fail, which
// glLayerStart checks.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// Positions arrive in clip space, so the shader passes them on without a matrix.
const char* vertexShader = R"(
attribute vec4 position;
attribute vec4 color;
attribute vec2 texCoord;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    vColor = color;
    vTexCoord = texCoord;
    gl_Position = position;
}
)";

// The fixed function's modulate: the texel scales the vertex colour when texturing is on.
const char* fragmentShader = R"(
precision mediump float;
uniform sampler2D texture;
uniform float texturing;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    vec4 texel = texture2D(texture, vTexCoord);
    gl_FragColor = vColor * mix(vec4(1.0), texel, texturing);
}
)";

// WebGL has no GL_CLAMP; clamping to the edge takes its place and other modes pass unchanged.
GLenum wrapMode(GLint mode) { return mode == GL_CLAMP ? GL_CLAMP_TO_EDGE : static_cast<GLenum>(mode); }

// GL 1 also accepts a number of components as the internal format, while WebGL wants a named one.
GLenum baseFormat(GLint internalFormat) {
    if (internalFormat == 4) return GL_RGBA;
    if (internalFormat == 3) return GL_RGB;
    return static_cast<GLenum>(internalFormat);
}

}  // namespace

// Needs a current WebGL context. Starting again discards the old state with its gathered vertices.
// On false the program did not link and no buffers were made, so drawing must not follow.
bool glLayerStart() {
    delete state;
    state = new State;
    State& s = *state;
    for (auto& stack : s.stacks) stack[0] = identity;
    s.vertices.reserve(1 << 16);
    s.indices.reserve(1 << 17);

    s.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(s.program, compile(GL_VERTEX_SHADER, vertexShader));
    emscripten_glAttachShader(s.program, compile(GL_FRAGMENT_SHADER, fragmentShader));
    // Attribute locations take effect at the link, so they are bound before it; the pointers below
    // rely on 0, 1 and 2.
    emscripten_glBindAttribLocation(s.program, 0, "position");
    emscripten_glBindAttribLocation(s.program, 1, "color");
    emscripten_glBindAttribLocation(s.program, 2, "texCoord");
    emscripten_glLinkProgram(s.program);
    GLint linked = 0;
    emscripten_glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    emscripten_glUseProgram(s.program);
    s.texturingUniform = emscripten_glGetUniformLocation(s.program, "texturing");
    emscripten_glUniform1f(s.texturingUniform, 0.0f);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(s.program, "texture"), 0);

    emscripten_glGenBuffers(1, &s.vertexBuffer);
    emscripten_glGenBuffers(1, &s.indexBuffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    // Ten floats make 40 bytes: position at 0, colour at 16, texture coordinate at 32. A change to
    // Vertex has to be followed here and in the shader.
    const GLsizei stride = sizeof(Vertex);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    emscripten_glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, s)));
    for (GLuint i = 0; i < 3; ++i) emscripten_glEnableVertexAttribArray(i);

    // GL's initial state where WebGL's differs; depth testing starts off in both.
    emscripten_glBlendFunc(GL_ONE, GL_ZERO);
    emscripten_glDepthFunc(GL_LESS);
    return true;
}

// Call it at the end of each frame, or the last batch would wait and land in the next one.
void glLayerFinishFrame() { flush(); }

// Returns the counts since the last call and restarts them. Only flushed batches are counted, so
// take them after glLayerFinishFrame to include the whole frame.
DrawStats glLayerTakeStats() {
    const DrawStats stats = state->stats;
    state->stats = DrawStats{};
    return stats;
}

void glEnable(GLenum cap) {
    if (bool* flag = flagOf(cap)) setFlag(*flag, true, cap);
}

void glDisable(GLenum cap) {
    if (bool* flag = flagOf(cap)) setFlag(*flag, false, cap);
}

void glBlendFunc(GLenum source, GLenum destination) {
    if (source == state->blendSource && destination == state->blendDestination) return;
    flush();
    state->blendSource = source;
    state->blendDestination = destination;
    emscripten_glBlendFunc(source, destination);
}

void glDepthMask(GLboolean flag) {
    if ((flag != 0) == state->depthWrites) return;
    flush();
    state->depthWrites = flag != 0;
    emscripten_glDepthMask(flag);
}

void glClear(GLbitfield mask) {
    // Triangles gathered before the clear must be drawn before it, or they would appear on top of
    // the cleared picture.
    flush();
    emscripten_glClear(mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    flush();
    // Kept at 1 or more because addLine divides by both sizes.
    state->viewportWidth = width > 0 ? width : 1;
    state->viewportHeight = height > 0 ? height : 1;
    emscripten_glViewport(x, y, width, height);
}

// No flush is needed: addLine builds the width into the quads, so lines already gathered keep
// theirs. The value that counts is the one set at glEnd.
void glLineWidth(GLfloat width) { state->lineWidth = width; }

void glMatrixMode(GLenum mode) { state->mode = mode == GL_PROJECTION ? 1 : 0; }

void glLoadIdentity() { changeTop(identity); }

void glPushMatrix() {
    State& s = *state;
    // Depth runs from 0 to 31, so 31 pushes fit above the first matrix.
    if (s.depth[s.mode] + 1 >= stackDepth) return;  // stack overflow: GL ignores the call
    // The new top is a copy, so the cached product still holds and clipDirty stays as it is.
    s.stacks[s.mode][s.depth[s.mode] + 1] = top();
    ++s.depth[s.mode];
}

void glPopMatrix() {
    State& s = *state;
    if (s.depth[s.mode] == 0) return;  // stack underflow: GL ignores the call
    --s.depth[s.mode];
    s.clipDirty = true;
}

void glMultMatrixf(const GLfloat* m) {
    Matrix b;
    std::memcpy(b.m, m, sizeof b.m);
    changeTop(multiply(top(), b));
}

void glMultMatrixd(const GLdouble* m) {
    Matrix b;
    for (int i = 0; i < 16; ++i) b.m[i] = static_cast<float>(m[i]);
    changeTop(multiply(top(), b));
}

// The same as multiplying by a translation matrix on the right, where only the last column
// changes. After a scale by 2, a move of 3 in x adds 6 to m[12].
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Matrix& m = top();
    for (int row = 0; row < 4; ++row) m.m[12 + row] += m.m[row] * x + m.m[4 + row] * y + m.m[8 + row] * z;
    state->clipDirty = true;
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    glTranslatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// Multiplying by a scale on the right just scales the first three columns, so the translation
// stays.
void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    Matrix& m = top();
    for (int row = 0; row < 4; ++row) {
        m.m[row] *= x;
        m.m[4 + row] *= y;
        m.m[8 + row] *= z;
    }
    state->clipDirty = true;
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of zero length gives no direction to turn about, so the matrix is left alone.
    if (length == 0) return;
    x /= length;
    y /= length;
    z /= length;
    const float radians = angle * static_cast<float>(M_PI / 180.0);
    const float s = std::sin(radians), c = std::cos(radians), k = 1 - c;
    // Rotation about a unit axis, written column by column. For 90 degrees about z, c is 0 and s
    // is 1, so the first column is 0, 1, 0: the x axis turns onto y.
    const Matrix r{{
        x * x * k + c,
        y * x * k + z * s,
        x * z * k - y * s,
        0,
        x * y * k - z * s,
        y * y * k + c,
        y * z * k + x * s,
        0,
        x * z * k + y * s,
        y * z * k - x * s,
        z * z * k + c,
        0,
        0,
        0,
        0,
        1,
    }};
    changeTop(multiply(top(), r));
}

void glBegin(GLenum mode) {
    state->primitive = mode;
    state->primitiveVertices.clear();
}

void glEnd() { closePrimitive(); }

void glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1.0f); }

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    float* c = state->color;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    state->texCoord[0] = s;
    state->texCoord[1] = t;
}

// Lighting is never enabled, so normals change nothing that is drawn.
void glNormal3fv(const GLfloat*) {}

void glVertex2i(GLint x, GLint y) { vertex(static_cast<float>(x), static_cast<float>(y), 0.0f); }
void glVertex2f(GLfloat x, GLfloat y) { vertex(x, y, 0.0f); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex(x, y, z); }
void glVertex3fv(const GLfloat* v) { vertex(v[0], v[1], v[2]); }

void glGenTextures(GLsizei n, GLuint* textures) { emscripten_glGenTextures(n, textures); }

void glDeleteTextures(GLsizei n, const GLuint* textures) {
    // Gathered triangles may still sample these textures.
    flush();
    for (GLsizei i = 0; i < n; ++i)
        if (textures[i] == state->boundTexture) state->boundTexture = 0;
    emscripten_glDeleteTextures(n, textures);
}

void glBindTexture(GLenum target, GLuint texture) {
    if (texture == state->boundTexture) return;
    flush();
    state->boundTexture = texture;
    emscripten_glBindTexture(target, texture);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    // Triangles gathered so far have to be sampled with the old settings.
    flush();
    if (name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) value = static_cast<GLint>(wrapMode(value));
    emscripten_glTexParameteri(target, name, value);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
    // The upload may replace the image that gathered triangles use, so they are drawn first.
    flush();
    emscripten_glTexImage2D(target, level, static_cast<GLint>(baseFormat(internalFormat)), width, height, border,
                            format, type, pixels);
}

void glLayerGenerateMipmaps(GLenum target) {
    flush();
    emscripten_glGenerateMipmap(target);
}
