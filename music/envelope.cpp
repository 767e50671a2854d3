// Envelopes: a channel's cursor walks the instrument's points one tick at a time. Between two
// points the level is a 16.16 value that moves by a fixed slope per tick; both the tick step
// and the jump of effect L enter segments and move along them through the same two steps.
#include "music/envelope.h"

#include "music/xm_codes.h"

#include <algorithm>

namespace zx {

namespace {

// The points the envelope may read: its count, clamped to the stored points so that a
// malformed instrument never makes the envelope read past them.
int pointCount(const Envelope& e) { return std::min<int>(e.count, envelopeCapacity); }

// Starts the segment from point i to point i + 1: the value at point i and the slope per tick.
void enterSegment(EnvelopeCursor& s, const EnvelopePoint* p, int i) {
    const int dt = p[i + 1].tick - p[i].tick;
    // 64-bit: levels of a malformed file may exceed 64, and the 16.16 value wraps like the
    // 32-bit field it is stored in instead of overflowing.
    const int64_t rise = (static_cast<int64_t>(p[i + 1].level) - p[i].level) * 65536;
    s.slope = static_cast<int32_t>(dt == 0 ? 0 : rise / dt);
    s.value = static_cast<int32_t>(static_cast<int64_t>(p[i].level) * 65536);
    s.point = i + 1;
}

// Moves the value along its segment by a number of ticks (negative before the first point).
void moveAlong(EnvelopeCursor& s, int ticks) {
    s.value = static_cast<int32_t>(static_cast<uint32_t>(s.value) +
                                   static_cast<uint32_t>(s.slope) * static_cast<uint32_t>(ticks));
}

}  // namespace

void resetEnvelope(EnvelopeCursor& cursor, int32_t level) {
    cursor.level = level;
    cursor.point = 0;
    cursor.tick = 0;
    cursor.slope = 0;
    cursor.done = 0;
}

void stepEnvelope(EnvelopeCursor& s, const Envelope& e, bool keyOff) {
    const int count = pointCount(e);
    if (s.point >= 0 && s.point < count) {
        const EnvelopePoint* p = e.points;
        if (s.tick == p[s.point].tick) {
            // A loop end the points do not reach never loops.
            if ((e.type & envelopeLoop) && s.point == e.loopEnd) {
                s.point = std::min<int>(e.loopStart, count - 1);
                s.tick = p[s.point].tick;
            }
            if (s.point == count - 1) {
                s.level = p[s.point].level;
                s.done = 1;
                return;
            }
            if ((e.type & envelopeSustain) && s.point == e.sustain && !keyOff) {
                s.level = p[s.point].level;
                return;
            }
            enterSegment(s, p, s.point);
        } else {
            moveAlong(s, 1);
        }
    }
    s.level = s.value >> 16;
    s.tick += 1;
}

void setEnvelopePosition(EnvelopeCursor& s, const Envelope& e, int tick) {
    const int count = pointCount(e);
    const EnvelopePoint* p = e.points;
    int i = 0;
    while (i < count && i + 1 < envelopeCapacity && tick > p[i + 1].tick) ++i;
    s.point = i;
    if (i >= count - 1) {
        s.level = p[std::max(count - 1, 0)].level;
        s.done = 1;
        return;
    }
    s.done = 0;
    s.tick = tick;
    enterSegment(s, p, i);
    moveAlong(s, tick - p[i].tick);
    s.level = s.value >> 16;
}

}  // namespace zx
