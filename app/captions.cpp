// The caption overlay: a fixed table of timed, drifting texts drawn in a 640 x 480 screen space.
#include "app/captions.h"

#include "text2d/draw_text.h"
#include "text2d/screen.h"

#include <GL/gl.h>

// A table laid out by hand.
// clang-format off
const Caption captionTable[captionCount] = {
    //  start  dur     x     y   vx   vy  sx  sy  text
    {   1,     5,   275,    0,   0,  50,  0,  0, "31+4"},
    {   1,     5,   275,  450,   0, -50,  0,  0, "w5eT"},
    {  14,     3,   235,  215,   0,   0,  0,  0, "1st Birthday"},
    {  18,     6,    60,  100,  50,   0,  0,  0, "Orlo 410"},
    {  22,     6,   460,  300, -50,   0,  0,  0, "Orlo 520"},
    {  26,     6,    60,  350,  50,   0,  0,  0, "Orlo 630"},
    {  30,     6,   360,  250, -50,   0,  0,  0, "Tessa Play"},
    {  34,     6,   300,  300,  50,   0,  0,  0, "Orlo 740"},
    {  38,     6,   100,  150,  50,   0,  0,  0, "Brisk T8/T9"},
    {  42,     6,    60,  350,  50,   0,  0,  0, "HandOS"},
    {  46,     6,   200,  250,  50,   0,  0,  0, "Scriptlet"},
    {  50,     4,   150,  100,  50,   0,  0,  0, "Pocketeer"},
    {  60,     8,    60,  300,   0,   0,  0,  0, "Dominating the HandOS handheld scene since 2003!"},
    {  70,     8,   175,  320,   0,   0,  0,  0, "To bring you the latest and best"},
    {  70,     8,   170,  280,   0,   0,  0,  0, "HandOS Apps & Games!"},
    {  93,    20,    20,    0,   0,  42,  0,  0, "The Zarnex team wants to give special thanks to:"},
    {  94,    20,    20,    0,   0,  42,  0,  0, " "},
    {  95,    20,    20,    0,   0,  42,  0,  0, "Our hard working members"},
    {  96,    20,    20,    0,   0,  42,  0,  0, "ex-w5eT/31+4 members"},
    {  97,    20,    20,    0,   0,  42,  0,  0, "Friends who helped us a lot"},
    {  98,    20,    20,    0,   0,  42,  0,  0, "QX courier group"},
    {  99,    20,    20,    0,   0,  42,  0,  0, "and others we forgot..."},
    { 100,    20,    20,    0,   0,  42,  0,  0, " "},
    { 101,    20,    20,    0,   0,  42,  0,  0, " "},
    { 102,    20,    20,    0,   0,  42,  0,  0, "Handshakes to our competitors:"},
    { 103,    20,    20,    0,   0,  42,  0,  0, "oRkNET"},
    { 104,    20,    20,    0,   0,  42,  0,  0, "FLQNET"},
    { 105,    20,    20,    0,   0,  42,  0,  0, "GLYMNET"},
    { 106,    20,    20,    0,   0,  42,  0,  0, "DVTNET"},
    { 108,    20,    20,    0,   0,  42,  0,  0, "--TEAM Zarnex 2004--"},
    { 126,     5,  1500,   10,   0,   0,  0,  0, "by: Tarv^Zarnex"},
    { 130,     5,   850,  650,   0,   0,  0,  0, "The End"},
};
// clang-format on

void drawCaptions(float t, FontAtlas& atlas) {
    // Captions fade through alpha and lie over the finished scene, so blending is on and the depth
    // test off; otherwise the scene's depth values could hide them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    beginScreen(640, 480);
    // About the bottom-left corner: positions and drift shrink with the text.
    if (t >= 60) glScalef(0.7f, 0.7f, 1.0f);
    // Multiplies with the scale above: from 80 s on the factor is 0.7 * 0.5 = 0.35, so x = 1500
    // lands at 525 of the 640 units. No caption in the table is showing at 60 or 80 s, so none
    // jumps when the scale changes.
    if (t >= 80) glScalef(0.5f, 0.5f, 1.0f);

    for (const Caption& c : captionTable) {
        glPushMatrix();
        // The end is exclusive: start 1 with duration 5 shows from 1 up to, but not including, 6.
        // A zero duration never passes, so the division below cannot be by zero.
        if (c.start <= t && t < c.start + c.duration) {
            const float age = t - c.start;
            const float f = age / c.duration;
            // A parabola over the caption's life: alpha 0 at the start, 1 halfway, back towards 0
            // at the end. With duration 8 and age 2, f is 0.25 and alpha 0.75.
            glColor4f(1.0f, 1.0f, 1.0f, 4.0f * f * (1.0f - f));
            // Moved before scaling, so a caption's own scale leaves its position and drift alone.
            // Start x 60 with vx 50 is at 160 after two seconds.
            glTranslatef(c.x + c.vx * age, c.y + c.vy * age, 0.0f);
            glScalef(1.0f + c.scaleX, 1.0f + c.scaleY, 1.0f);
            // The text is data, never a format.
            drawText(atlas, 0.0f, 0.0f, "%s", c.text);
        }
        // Drops this caption's offset and scale, so the next starts from the shared overlay scale.
        glPopMatrix();
    }

    endScreen();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}
