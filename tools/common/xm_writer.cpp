// Writes XmSong records as XM files: header, packed patterns, instruments, delta-coded samples.
#include "tools/common/xm_writer.h"

#include <algorithm>

using namespace zx;

namespace {

// Serialises a song record into one growing little-endian byte buffer. writeXm lays down the song
// header and order table, then the patterns, then the instruments with their samples. Sizes known
// only afterwards are handled in two ways: writePattern reserves its size field and patches it,
// while writeInstrument builds its header in a second ByteWriter and fits it to the wanted size
// before appending it.
class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    void u8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Fixed-width text field, cut or padded with zeros.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void patch16(size_t at, unsigned v) {
        bytes[at] = static_cast<uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
};

void writeCell(ByteWriter& out, const XmCell& c, bool unpacked) {
    // A reader tells a packed cell by the top bit of its first byte, so a note must be below 0x80
    // to go out plain. A full cell then takes 5 bytes instead of 6 with a mask.
    const bool full = c.note && c.note < 0x80 && c.instrument && c.volume && c.effect && c.parameter;
    if (unpacked || full) {
        out.u8(c.note);
        out.u8(c.instrument);
        out.u8(c.volume);
        out.u8(c.effect);
        out.u8(c.parameter);
        return;
    }
    const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.parameter};
    // Bit i announces field i: note 49 with instrument 1 becomes 83 31 01 in hex, and an empty
    // cell is the single byte 80.
    unsigned mask = 0x80;
    for (int i = 0; i < 5; ++i)
        if (fields[i]) mask |= 1u << i;
    out.u8(mask);
    for (int i = 0; i < 5; ++i)
        if (fields[i]) out.u8(fields[i]);
}

void writePattern(ByteWriter& out, const XmPattern& p, int channels) {
    // The pattern header's length, this field included: 4 + 1 + 2 + 2 bytes.
    out.u32(9);
    out.u8(0);
    out.u16(static_cast<unsigned>(p.rows));
    const size_t sizeAt = out.bytes.size();
    out.u16(0);
    if (p.storeEmpty) return;
    const size_t start = out.bytes.size();
    const size_t count = static_cast<size_t>(p.rows) * static_cast<size_t>(channels);
    for (size_t i = 0; i < count; ++i) writeCell(out, i < p.cells.size() ? p.cells[i] : XmCell{}, p.unpacked);
    out.patch16(sizeAt, static_cast<unsigned>(out.bytes.size() - start));
}

// Unused slots are written as zeros and surplus points are dropped, so the fields that follow keep
// their offsets.
void writeEnvelopePoints(ByteWriter& out, const XmEnvelope& e) {
    for (size_t i = 0; i < envelopeFilePoints; ++i) {
        out.u16(i < e.points.size() ? e.points[i].first : 0);
        out.u16(i < e.points.size() ? e.points[i].second : 0);
    }
}

unsigned envelopeType(const XmEnvelope& e) {
    return (e.on ? envelopeOn : 0) | (e.sustainOn ? envelopeSustain : 0) | (e.loopOn ? envelopeLoop : 0);
}

unsigned pointCount(const XmEnvelope& e) {
    return e.pointCount >= 0 ? static_cast<unsigned>(e.pointCount) : static_cast<unsigned>(e.points.size());
}

void writeSampleHeader(ByteWriter& out, const XmSample& s) {
    // The file counts length and loop in bytes, so 100 sixteen-bit frames are stored as 200.
    const uint32_t width = s.sixteenBit ? 2 : 1;
    out.u32(static_cast<uint32_t>(s.frames.size()) * width);
    out.u32(s.loopStart * width);
    out.u32(s.loopLength * width);
    out.u8(s.volume);
    out.u8(static_cast<uint8_t>(s.finetune));
    out.u8((s.loopType & fileLoopBits) | (s.sixteenBit ? fileSixteenBit : 0));
    out.u8(s.panning);
    out.u8(static_cast<uint8_t>(s.relativeNote));
    out.u8(0);
    out.text(s.name, 22);
}

void writeSampleData(ByteWriter& out, const XmSample& s) {
    // Each value is stored as its difference from the one before, starting from 0 in each sample:
    // 16-bit frames 100, 300, 250 become 100, 200, -50.
    int previous = 0;
    for (int16_t frame : s.frames) {
        if (s.sixteenBit) {
            out.u16(static_cast<unsigned>(frame - previous) & 0xFFFF);
            previous = frame;
        } else {
            // Narrowing before the subtraction keeps rounding errors from adding up. Differences
            // wrap in 8 bits: going from 127 to -128 stores 1, and adding 1 wraps back.
            const int value = frame >> 8;
            out.u8(static_cast<unsigned>(value - previous) & 0xFF);
            previous = value;
        }
    }
}

void writeInstrument(ByteWriter& out, const XmInstrument& in) {
    ByteWriter h;
    h.u32(in.headerSize);
    h.text(in.name, 22);
    h.u8(0);
    h.u16(static_cast<unsigned>(in.samples.size()));
    // The size of one sample header, which must match what writeSampleHeader emits: 18 bytes of
    // fields and a 22-byte name.
    h.u32(40);
    for (uint8_t k : in.keymap) h.u8(k);
    writeEnvelopePoints(h, in.volumeEnvelope);
    writeEnvelopePoints(h, in.panningEnvelope);
    h.u8(pointCount(in.volumeEnvelope));
    h.u8(pointCount(in.panningEnvelope));
    h.u8(in.volumeEnvelope.sustain);
    h.u8(in.volumeEnvelope.loopStart);
    h.u8(in.volumeEnvelope.loopEnd);
    h.u8(in.panningEnvelope.sustain);
    h.u8(in.panningEnvelope.loopStart);
    h.u8(in.panningEnvelope.loopEnd);
    h.u8(envelopeType(in.volumeEnvelope));
    h.u8(envelopeType(in.panningEnvelope));
    h.u8(in.vibratoType);
    h.u8(in.vibratoSweep);
    h.u8(in.vibratoDepth);
    h.u8(in.vibratoRate);
    h.u16(in.fadeout);
    // The floor of 4 keeps the size field itself whole even when headerSize is smaller.
    h.bytes.resize(std::max<size_t>(in.headerSize, 4), 0);
    out.bytes.insert(out.bytes.end(), h.bytes.begin(), h.bytes.end());
    // All sample headers come before any sample data, since their lengths are what divides the
    // data among the samples.
    for (const XmSample& s : in.samples) writeSampleHeader(out, s);
    for (const XmSample& s : in.samples) writeSampleData(out, s);
}

}  // namespace

std::vector<uint8_t> writeXm(const XmSong& song) {
    ByteWriter out;
    out.text("Extended Module: ", 17);
    out.text(song.name, 20);
    out.u8(0x1A);
    out.text(song.tracker, 20);
    out.u16(0x0104);
    // Counted from this field on: 4 bytes, eight 16-bit fields and the 256-byte order table. With
    // 60 bytes before it, the patterns start at 60 + 276 = 336.
    out.u32(20 + 256);
    out.u16(static_cast<unsigned>(song.orders.size()));
    out.u16(static_cast<unsigned>(song.restartPosition));
    out.u16(static_cast<unsigned>(song.channels));
    out.u16(static_cast<unsigned>(song.patterns.size()));
    out.u16(static_cast<unsigned>(song.instruments.size()));
    out.u16(song.flags);
    out.u16(static_cast<unsigned>(song.speed));
    out.u16(static_cast<unsigned>(song.bpm));
    for (size_t i = 0; i < 256; ++i) out.u8(i < song.orders.size() ? song.orders[i] : 0);
    for (const XmPattern& p : song.patterns) writePattern(out, p, song.channels);
    for (const XmInstrument& in : song.instruments) writeInstrument(out, in);
    return out.bytes;
}
