// The cube primitive and the six-armed figure of the star and tentacle scenes.
#include "scenes/cube.h"

#include <GL/gl.h>

void drawCube(float h) {
    glBegin(GL_QUADS);
    // z = -h, z = +h
    glVertex3f(-h, -h, -h);
    glVertex3f(-h, h, -h);
    glVertex3f(h, h, -h);
    glVertex3f(h, -h, -h);
    glVertex3f(-h, -h, h);
    glVertex3f(-h, h, h);
    glVertex3f(h, h, h);
    glVertex3f(h, -h, h);
    // y = -h, y = +h
    glVertex3f(-h, -h, -h);
    glVertex3f(-h, -h, h);
    glVertex3f(h, -h, h);
    glVertex3f(h, -h, -h);
    glVertex3f(-h, h, -h);
    glVertex3f(-h, h, h);
    glVertex3f(h, h, h);
    glVertex3f(h, h, -h);
    // x = -h, x = +h
    glVertex3f(-h, -h, -h);
    glVertex3f(-h, -h, h);
    glVertex3f(-h, h, h);
    glVertex3f(-h, h, -h);
    glVertex3f(h, -h, -h);
    glVertex3f(h, -h, h);
    glVertex3f(h, h, h);
    glVertex3f(h, h, -h);
    glEnd();
}

void drawSixArms(void (*arm)(float), float t) {
    // Rotations accumulate: +z, +x, -z, -x, then +y and -y.
    arm(t);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    arm(t);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    arm(t);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    arm(t);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    arm(t);
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    arm(t);
}
