// Envelopes: a channel's state walks the instrument's points one tick at a time. Between two
// points the level is a 16.16 value that moves by a fixed slope per tick; both the tick step
// and the jump of effect L enter segments and move along them through the same two steps.
#include "music/envelope.h"

#include "music/xm_codes.h"

#include <algorithm>

namespace {

// One of the channel's two envelope states, viewed through references.
struct EnvelopeState {
    int32_t& tick;
    int32_t& point;
    int32_t& value;
    int32_t& level;
    int32_t& slope;
    uint8_t& done;
};

// One of the instrument's two envelopes. The count is clamped to the stored points so that a
// malformed instrument never makes the envelope read past them.
struct EnvelopeShape {
    const EnvelopePoint* points;
    int count;
    int sustain;
    int loopStart;
    int loopEnd;
    uint8_t type;
};

EnvelopeState envelopeState(Channel& c, Envelope which) {
    if (which == Envelope::volume)
        return {c.volumeEnvelopeTick,  c.volumeEnvelopePoint, c.volumeEnvelopeValue,
                c.volumeEnvelopeLevel, c.volumeEnvelopeSlope, c.volumeEnvelopeDone};
    return {c.panningEnvelopeTick,  c.panningEnvelopePoint, c.panningEnvelopeValue,
            c.panningEnvelopeLevel, c.panningEnvelopeSlope, c.panningEnvelopeDone};
}

EnvelopeShape envelopeShape(const Instrument& in, Envelope which) {
    if (which == Envelope::volume)
        return {in.volumeEnvelope, std::min<int>(in.volumePointCount, envelopeCapacity), in.volumeSustain,
                in.volumeLoopStart, in.volumeLoopEnd, in.volumeType};
    return {in.panningEnvelope, std::min<int>(in.panningPointCount, envelopeCapacity), in.panningSustain,
            in.panningLoopStart, in.panningLoopEnd, in.panningType};
}

// Starts the segment from point i to point i + 1: the value at point i and the slope per tick.
void enterSegment(const EnvelopeState& s, const EnvelopePoint* p, int i) {
    const int dt = p[i + 1].tick - p[i].tick;
    // 64-bit: levels of a malformed file may exceed 64, and the 16.16 value wraps like the
    // 32-bit field it is stored in instead of overflowing.
    const int64_t rise = (static_cast<int64_t>(p[i + 1].level) - p[i].level) * 65536;
    s.slope = static_cast<int32_t>(dt == 0 ? 0 : rise / dt);
    s.value = static_cast<int32_t>(static_cast<int64_t>(p[i].level) * 65536);
    s.point = i + 1;
}

// Moves the value along its segment by a number of ticks (negative before the first point).
void moveAlong(const EnvelopeState& s, int ticks) {
    s.value = static_cast<int32_t>(static_cast<uint32_t>(s.value) +
                                   static_cast<uint32_t>(s.slope) * static_cast<uint32_t>(ticks));
}

}  // namespace

void stepEnvelope(Channel& c, const Instrument& instrument, Envelope which) {
    const EnvelopeState s = envelopeState(c, which);
    const EnvelopeShape e = envelopeShape(instrument, which);
    const uint8_t flag = which == Envelope::volume ? flagVolume : flagPanning;
    if (s.point >= 0 && s.point < e.count) {
        const EnvelopePoint* p = e.points;
        if (s.tick == p[s.point].tick) {
            // A loop end the points do not reach never loops.
            if ((e.type & envelopeLoop) && s.point == e.loopEnd) {
                s.point = std::min(e.loopStart, e.count - 1);
                s.tick = p[s.point].tick;
            }
            if (s.point == e.count - 1) {
                s.level = p[s.point].level;
                s.done = 1;
                c.updateFlags |= flag;
                return;
            }
            if ((e.type & envelopeSustain) && s.point == e.sustain && !c.keyOff) {
                s.level = p[s.point].level;
                c.updateFlags |= flag;
                return;
            }
            enterSegment(s, p, s.point);
        } else {
            moveAlong(s, 1);
        }
    }
    s.level = s.value >> 16;
    s.tick += 1;
    c.updateFlags |= flag;
}

void setEnvelopePosition(Channel& c, const Instrument& instrument, Envelope which, int tick) {
    const EnvelopeState s = envelopeState(c, which);
    const EnvelopeShape e = envelopeShape(instrument, which);
    const EnvelopePoint* p = e.points;
    int i = 0;
    while (i < e.count && i + 1 < envelopeCapacity && tick > p[i + 1].tick) ++i;
    s.point = i;
    if (i >= e.count - 1) {
        s.level = p[std::max(e.count - 1, 0)].level;
        s.done = 1;
        return;
    }
    s.done = 0;
    s.tick = tick;
    enterSegment(s, p, i);
    moveAlong(s, tick - p[i].tick);
    s.level = s.value >> 16;
}
