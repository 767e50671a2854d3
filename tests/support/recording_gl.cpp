// Recording GL: defines the GL and GLU entry points with C linkage and records them.
#include "tests/support/recording_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <initializer_list>

namespace {
// Takes the place of the GL and GLU libraries at link time: each drawing or state call is stored
// through rec in one list, and nothing is drawn. Beside that list only the texture names are
// tracked, added by glGenTextures and removed by glDeleteTextures. The lists are plain globals
// without locking, so calls belong on one thread, and tests share them.
std::vector<GlCall> calls;
std::vector<unsigned> live;
// Starts at 1 because GL reserves name 0 for the default texture. Names are not reused after
// deletion, so a stale one cannot match a newer texture.
unsigned nextName = 1;

// Doubles hold GLfloat and 32-bit integer values exactly. A float argument keeps its float
// rounding, though: 0.1f has to be compared with double(0.1f), not with 0.1.
void rec(const char* name, std::initializer_list<double> args) {
    calls.push_back(GlCall{name, std::vector<double>(args)});
}
}  // namespace

// This is the live list, so a reference to one of its elements may dangle after the next GL call
// or a clear.
std::vector<GlCall>& glCalls() { return calls; }
// Live texture names and the name counter are kept, so textures made earlier still count as live.
void clearGlCalls() { calls.clear(); }
const std::vector<unsigned>& liveTextureNames() { return live; }

// Returns copies, which stay valid when the list is cleared or grows.
std::vector<GlCall> callsNamed(const std::string& name) {
    std::vector<GlCall> out;
    for (const GlCall& c : calls)
        if (c.name == name) out.push_back(c);
    return out;
}

int countCalls(const std::string& name) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const GlCall& c) { return c.name == name; }));
}

std::string callNames() {
    std::string s;
    for (const GlCall& c : calls) {
        // The space goes before every name but the first, so there is none at either end, and an
        // empty list gives an empty string.
        if (!s.empty()) s += ' ';
        s += c.name;
    }
    return s;
}

extern "C" {
// Integer arguments need the explicit double(): a braced list refuses the narrowing conversion
// from int, while GLfloat widens by itself.
void APIENTRY glBegin(GLenum mode) { rec("glBegin", {double(mode)}); }
void APIENTRY glEnd() { rec("glEnd", {}); }
void APIENTRY glVertex2f(GLfloat x, GLfloat y) { rec("glVertex2f", {x, y}); }
void APIENTRY glVertex2i(GLint x, GLint y) { rec("glVertex2i", {double(x), double(y)}); }
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { rec("glVertex3f", {x, y, z}); }
// The values are read during the call, so the caller may reuse its array. The entry has its own
// name: a search for glVertex3f does not find it.
void APIENTRY glVertex3fv(const GLfloat* v) { rec("glVertex3fv", {v[0], v[1], v[2]}); }
void APIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) { rec("glNormal3f", {x, y, z}); }
void APIENTRY glNormal3fv(const GLfloat* v) { rec("glNormal3fv", {v[0], v[1], v[2]}); }
void APIENTRY glTexCoord2f(GLfloat s, GLfloat t) { rec("glTexCoord2f", {s, t}); }
void APIENTRY glTexCoord2fv(const GLfloat* v) { rec("glTexCoord2fv", {v[0], v[1]}); }
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { rec("glColor3f", {r, g, b}); }
void APIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { rec("glColor4f", {r, g, b, a}); }
void APIENTRY glClear(GLbitfield mask) { rec("glClear", {double(mask)}); }
// The values are recorded as passed, without the clamping to 0..1 that GL applies.
void APIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { rec("glClearColor", {r, g, b, a}); }
void APIENTRY glEnable(GLenum cap) { rec("glEnable", {double(cap)}); }
void APIENTRY glDisable(GLenum cap) { rec("glDisable", {double(cap)}); }
void APIENTRY glBlendFunc(GLenum s, GLenum d) { rec("glBlendFunc", {double(s), double(d)}); }
void APIENTRY glDepthMask(GLboolean flag) { rec("glDepthMask", {double(flag)}); }
void APIENTRY glMatrixMode(GLenum mode) { rec("glMatrixMode", {double(mode)}); }
void APIENTRY glLoadIdentity() { rec("glLoadIdentity", {}); }
void APIENTRY glPushMatrix() { rec("glPushMatrix", {}); }
void APIENTRY glPopMatrix() { rec("glPopMatrix", {}); }
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) { rec("glTranslatef", {x, y, z}); }
void APIENTRY glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) { rec("glRotatef", {a, x, y, z}); }
void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) { rec("glScalef", {x, y, z}); }
void APIENTRY glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    rec("glViewport", {double(x), double(y), double(w), double(h)});
}
void APIENTRY glLineWidth(GLfloat w) { rec("glLineWidth", {w}); }
void APIENTRY glFlush() { rec("glFlush", {}); }
void APIENTRY glFinish() { rec("glFinish", {}); }
void APIENTRY glBindTexture(GLenum target, GLuint name) { rec("glBindTexture", {double(target), double(name)}); }
// One entry covers the whole call and holds only n; the names themselves are found through
// liveTextureNames.
void APIENTRY glGenTextures(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = nextName++;
        live.push_back(names[i]);
    }
    rec("glGenTextures", {double(n)});
}
void APIENTRY glDeleteTextures(GLsizei n, const GLuint* names) {
    // Unlike generation, deletion records one entry per name, each repeating n: deleting two names
    // gives two entries with first argument 2, and n = 0 gives none.
    for (GLsizei i = 0; i < n; ++i) {
        // A name that is not live, 0 included, removes nothing, but its entry is still recorded.
        live.erase(std::remove(live.begin(), live.end(), names[i]), live.end());
        rec("glDeleteTextures", {double(n), double(names[i])});
    }
}
void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    rec("glTexParameteri", {double(target), double(pname), double(param)});
}
void APIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) {
    rec("glTexEnvi", {double(target), double(pname), double(param)});
}
// The pixel pointer is neither read nor recorded, so tests can check size and format but not the
// image's content.
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                           GLenum format, GLenum type, const GLvoid*) {
    rec("glTexImage2D", {double(target), double(level), double(internal), double(w), double(h), double(border),
                         double(format), double(type)});
}
void APIENTRY glPixelStorei(GLenum pname, GLint param) { rec("glPixelStorei", {double(pname), double(param)}); }
// Not recorded, so error checks in the code under test do not disturb the expected call sequences.
GLenum APIENTRY glGetError() { return GL_NO_ERROR; }

// Only the arguments are kept; no matrix is computed here or in the two calls below.
void APIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    rec("gluPerspective", {fovy, aspect, zNear, zFar});
}
void APIENTRY gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t) { rec("gluOrtho2D", {l, r, b, t}); }
void APIENTRY gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                        GLdouble uy, GLdouble uz) {
    rec("gluLookAt", {ex, ey, ez, cx, cy, cz, ux, uy, uz});
}
GLint APIENTRY gluBuild2DMipmaps(GLenum target, GLint components, GLsizei w, GLsizei h, GLenum format, GLenum type,
                                 const void*) {
    // A mipmap build shows up as this single entry, with no glTexImage2D entries for its levels.
    // The 0 returned is GLU's success value.
    rec("gluBuild2DMipmaps", {double(target), double(components), double(w), double(h), double(format), double(type)});
    return 0;
}
}
