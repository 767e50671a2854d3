// The XM loader: header, packed patterns, instruments and delta-coded samples into a Module.
// Input is outside data: every count is bounded by the format's limits or by the bytes the
// stream still holds, and every index the player and mixer follow is made to point inside.
#include "music/xm_loader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zx {

namespace {

const char signature[] = "Extended Module: ";

// Little-endian fields from the stream; a short read leaves zeros and is noted in the report.
class FieldReader {
public:
    FieldReader(const ModuleReader& reader, LoadReport& report) : report(report), reader_(reader) {
        reader_.seek(reader_.stream, 0, 2);
        size_ = reader_.tell(reader_.stream);
        reader_.seek(reader_.stream, 0, 0);
    }

    void bytes(void* destination, int32_t count) {
        if (count <= 0) return;
        std::memset(destination, 0, static_cast<size_t>(count));
        if (reader_.read(destination, count, reader_.stream) < count) endedIn(part);
    }
    uint8_t u8() {
        uint8_t b[1];
        bytes(b, 1);
        return b[0];
    }
    uint16_t u16() {
        uint8_t b[2];
        bytes(b, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t u32() {
        uint8_t b[4];
        bytes(b, 4);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    int64_t tell() const { return reader_.tell(reader_.stream); }
    int64_t remaining() const { return size_ - tell(); }
    // Absolute seek, kept inside the stream.
    void seekTo(int64_t position) {
        if (position > size_) endedIn(part);
        reader_.seek(reader_.stream, static_cast<int32_t>(std::clamp<int64_t>(position, 0, size_)), 0);
    }
    void skip(int64_t count) { seekTo(tell() + count); }

    // Notes the first place where the file held fewer bytes than it declares.
    void endedIn(LoadPart where) {
        if (report.endedIn == LoadPart::none) report.endedIn = where;
    }
    // Pattern, instrument and sample numbers of what is being read, while the file holds out.
    void reading(int pattern, int instrument, int sample) {
        if (report.endedIn != LoadPart::none) return;
        report.pattern = pattern;
        report.instrument = instrument;
        report.sample = sample;
    }

    // What is being read, for the report.
    LoadPart part = LoadPart::moduleHeader;
    LoadReport& report;

private:
    ModuleReader reader_;
    int64_t size_ = 0;
};

// Bytes the loader reads a part of the file into, given back to the C library.
struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};
using Bytes = std::unique_ptr<uint8_t[], FreeBytes>;

// Cells of one pattern from its packed bytes; bytes missing at the end read as 0.
class PackedBytes {
public:
    PackedBytes(Bytes data, size_t size) : data_(std::move(data)), size_(size) {}
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    Bytes data_;
    size_t size_;
    size_t at_ = 0;
};

void decodeCell(PackedBytes& in, PatternCell& cell) {
    const uint8_t b = in.next();
    if (b & 0x80) {
        uint8_t* fields[5] = {&cell.note, &cell.instrument, &cell.volume, &cell.effect, &cell.parameter};
        for (int i = 0; i < 5; ++i)
            if (b & (1 << i)) *fields[i] = in.next();
    } else {
        cell.note = b;
        cell.instrument = in.next();
        cell.volume = in.next();
        cell.effect = in.next();
        cell.parameter = in.next();
    }
    if (cell.note == fileNoteKeyOff)
        cell.note = noteKeyOff;
    else if (cell.note > fileNoteKeyOff)
        cell.note = 0;  // not a note in any table
    if (cell.instrument > maxInstruments) cell.instrument = 0;
}

// The loader allocates zero-filled records with the C library, without throwing (the
// size-optimised builds compile it without exceptions, and the C++ runtime's non-throwing new
// would bring its exception handling along): a failed allocation is noted in the report and
// refuses the file. freeModule gives everything back to the C library.
template <typename T>
T* allocate(FieldReader& in, size_t count) {
    T* p = static_cast<T*>(std::calloc(std::max<size_t>(count, 1), sizeof(T)));
    if (!p) in.report.outOfMemory = true;
    return p;
}

// Cells are allocated for at least one row, so that row 0 of any pattern can be read.
PatternCell* allocateCells(FieldReader& in, int rows, int channels) {
    return allocate<PatternCell>(in, static_cast<size_t>(std::max(rows, 1)) * static_cast<size_t>(channels));
}

void readPatterns(FieldReader& in, Module* module, int storedPatterns) {
    const int channels = module->channelCount;
    for (int p = 0; p < storedPatterns; ++p) {
        in.reading(p, 0, 0);
        in.part = LoadPart::pattern;
        // Patterns past the records kept only move the read position; at the end there is nothing to skip.
        if (p >= module->patternCount && in.remaining() == 0) {
            in.endedIn(LoadPart::pattern);
            break;
        }
        in.u32();  // header length: the header is taken as 9 bytes
        in.u8();   // packing type
        const int rows = std::min<int>(in.u16(), maxRows);
        const uint16_t packedSize = in.u16();
        const int64_t dataStart = in.tell();
        if (p < module->patternCount) {
            Pattern& pattern = module->patterns[p];
            pattern.rows = rows;
            // A pattern without data has no cells: its rows play as empty ones.
            if (packedSize != 0) {
                PatternCell* cells = allocateCells(in, rows, channels);
                pattern.cells = cells;
                const size_t size = static_cast<size_t>(std::min<int64_t>(packedSize, in.remaining()));
                Bytes packed(cells ? allocate<uint8_t>(in, size) : nullptr);
                if (!packed) return;
                in.bytes(packed.get(), static_cast<int32_t>(size));
                PackedBytes packedCells(std::move(packed), size);
                for (int i = 0; i < rows * channels; ++i) decodeCell(packedCells, cells[i]);
            }
        }
        // The next pattern starts after the declared data, however many bytes the cells used.
        in.seekTo(dataStart + packedSize);
    }
    for (int p = storedPatterns; p < module->usedPatterns; ++p) module->patterns[p].rows = 64;
}

void readEnvelopePoints(FieldReader& in, Envelope& envelope) {
    for (int i = 0; i < envelopeFilePoints; ++i) {
        envelope.points[i].tick = in.u16();
        envelope.points[i].level = in.u16();
    }
}

// Point counts beyond the stored points are cut to them, and point indices beyond the record's
// points are pulled inside it. Indices past the used points stay: a sustain or loop end that
// the envelope never reaches holds or loops nothing, as in the file.
void clampEnvelope(Envelope& e) {
    e.count = std::min<uint8_t>(e.count, envelopeFilePoints);
    constexpr uint8_t last = envelopeCapacity - 1;
    e.sustain = std::min(e.sustain, last);
    e.loopStart = std::min(e.loopStart, last);
    e.loopEnd = std::min(e.loopEnd, last);
    if (e.count < 2) e.type = 0;
}

struct SampleHeader {
    Sample* sample;
    int width;  // bits per stored value
};

SampleHeader readSampleHeader(FieldReader& in) {
    in.part = LoadPart::sampleHeader;
    Sample* s = allocate<Sample>(in, 1);
    if (!s) return {nullptr, 8};
    s->length = in.u32();
    s->loopStart = in.u32();
    s->loopLength = in.u32();
    s->volume = in.u8();
    s->finetune = static_cast<int8_t>(in.u8());
    const uint8_t type = in.u8();
    s->loopType = SampleLoop::none;
    int width = 8;
    if (type & fileLoopForward) s->loopType = SampleLoop::forward;
    if (type & fileLoopPingPong) s->loopType = SampleLoop::pingPong;
    if (type & fileSixteenBit) width = 16;
    if (s->loopType == SampleLoop::none) {
        s->loopStart = 0;
        s->loopLength = s->length;
    }
    if (width == 16) {
        s->length /= 2;
        s->loopStart /= 2;
        s->loopLength /= 2;
    }
    if (s->loopLength == 0) {
        s->loopStart = 0;
        s->loopLength = s->length;
        s->loopType = SampleLoop::none;
    }
    s->panning = in.u8();
    s->relativeNote = static_cast<int8_t>(in.u8());
    in.u8();  // reserved
    in.bytes(s->name, sizeof s->name);
    return {s, width};
}

// A sample cannot hold more frames than the stream has left, and its loop lies inside it.
void fitSample(Sample* s, int64_t framesAvailable) {
    if (s->length > framesAvailable) s->length = static_cast<uint32_t>(std::max<int64_t>(framesAvailable, 0));
    if (s->loopStart >= s->length) {
        s->loopStart = 0;
        s->loopLength = s->length;
        s->loopType = SampleLoop::none;
    } else if (static_cast<uint64_t>(s->loopStart) + s->loopLength > s->length) {
        s->loopLength = s->length - s->loopStart;
    }
}

void readSampleData(FieldReader& in, SampleHeader header) {
    Sample* s = header.sample;
    const int bytesPerFrame = header.width / 8;
    if (static_cast<int64_t>(s->length) * bytesPerFrame > in.remaining()) in.endedIn(LoadPart::sampleData);
    fitSample(s, in.remaining() / bytesPerFrame);
    if (s->length == 0) return;
    const size_t frames = s->length;
    const size_t bytes = frames * static_cast<size_t>(bytesPerFrame);
    Bytes stored(allocate<uint8_t>(in, bytes));
    // A guard frame before the first (the cubic form reads one frame back) and eight after the end.
    int16_t* block = stored ? allocate<int16_t>(in, frames + 9) : nullptr;
    if (!block) return;
    s->data = block + 1;
    in.bytes(stored.get(), static_cast<int32_t>(bytes));
    // Deltas are summed in 16 bits; 8-bit values widened first give the same frames.
    uint16_t sum = 0;
    for (size_t k = 0; k < frames; ++k) {
        const uint16_t delta = header.width == 8 ? static_cast<uint16_t>(stored[k] << 8)
                                                 : static_cast<uint16_t>(stored[2 * k] | stored[2 * k + 1] << 8);
        sum = static_cast<uint16_t>(sum + delta);
        s->data[k] = static_cast<int16_t>(sum);
    }
    // The frames after the loop end are what interpolation reads on the loop's last frame: the
    // next one for the linear form, the next two for the cubic form (a loop of one frame is that
    // frame over and over).
    const uint32_t end = s->loopStart + s->loopLength, second = s->loopLength > 1 ? 1 : 0;
    if (s->loopType == SampleLoop::forward) {
        s->data[end] = s->data[s->loopStart];
        s->data[end + 1] = s->data[s->loopStart + second];
    }
    if (s->loopType == SampleLoop::pingPong) {
        s->data[end] = s->data[end - 1];
        s->data[end + 1] = s->data[end - 1 - second];
    }
}

bool readInstrument(FieldReader& in, Instrument& instrument, int number) {
    in.part = LoadPart::instrumentHeader;
    const int64_t start = in.tell();
    const int64_t end = start + in.u32();
    in.bytes(instrument.name, sizeof instrument.name);
    in.u8();  // type
    const int count = in.u16();
    if (count > maxSamples) {
        in.report.refusal = "an instrument has more than 16 samples";
        return false;
    }
    instrument.sampleCount = count;
    std::fill(std::begin(instrument.samples), std::end(instrument.samples), &emptySample);
    if (count == 0) {
        in.seekTo(end);
        return true;
    }
    in.u32();  // sample header size: each header is taken as 40 bytes
    in.bytes(instrument.keymap, sizeof instrument.keymap);
    Envelope& volume = instrument.volumeEnvelope;
    Envelope& panning = instrument.panningEnvelope;
    readEnvelopePoints(in, volume);
    readEnvelopePoints(in, panning);
    volume.count = in.u8();
    panning.count = in.u8();
    volume.sustain = in.u8();
    volume.loopStart = in.u8();
    volume.loopEnd = in.u8();
    panning.sustain = in.u8();
    panning.loopStart = in.u8();
    panning.loopEnd = in.u8();
    volume.type = in.u8();
    panning.type = in.u8();
    instrument.vibratoType = in.u8();
    instrument.vibratoSweep = in.u8();
    instrument.vibratoDepth = in.u8();
    instrument.vibratoRate = in.u8();
    instrument.fadeout = static_cast<uint16_t>(in.u16() * 2);
    clampEnvelope(volume);
    clampEnvelope(panning);
    in.seekTo(end);

    SampleHeader headers[maxSamples];
    for (int i = 0; i < count; ++i) {
        in.reading(in.report.pattern, number, i + 1);
        headers[i] = readSampleHeader(in);
        if (!headers[i].sample) return false;
        instrument.samples[i] = headers[i].sample;
    }
    for (int i = 0; i < count; ++i) {
        in.reading(in.report.pattern, number, i + 1);
        readSampleData(in, headers[i]);
    }
    return !in.report.outOfMemory;
}

bool parseModule(Module* module, const ModuleReader& reader, LoadReport& report) {
    report = LoadReport{};
    FieldReader in(reader, report);
    // Signature, name, 0x1A, the tracker's name and the version, in one read.
    uint8_t start[60];
    in.bytes(start, sizeof start);
    if (std::memcmp(start, signature, 17) != 0) {
        report.refusal = "it does not start with the module signature";
        return false;
    }
    std::memcpy(module->name, start + 17, sizeof module->name);
    std::memcpy(module->trackerName, start + 38, sizeof module->trackerName);
    module->version = static_cast<uint16_t>(start[58] | start[59] << 8);

    module->initialGlobalVolume = 64;

    const int64_t headerSize = in.u32();
    const int songLength = in.u16();
    const int restartPosition = in.u16();
    const int channels = in.u16();
    const int storedPatterns = in.u16();
    const int instruments = in.u16();
    module->flags = in.u16();
    module->defaultSpeed = in.u16();
    const int bpm = in.u16();
    in.bytes(module->orderTable, sizeof module->orderTable);
    in.seekTo(60 + headerSize);

    if (channels < 1 || channels > maxChannels) {
        report.refusal = "its channel count is not 1 to 32";
        return false;
    }
    module->channelCount = static_cast<int16_t>(channels);
    module->songLength = static_cast<int16_t>(std::clamp(songLength, 1, maxSongLength));
    module->restartPosition = static_cast<int16_t>(restartPosition < module->songLength ? restartPosition : 0);
    module->instrumentCount = static_cast<int16_t>(std::min(instruments, maxInstruments));
    module->defaultBpm = static_cast<int16_t>(std::clamp(bpm, minHeaderBpm, 32767));

    module->usedPatterns = 0;
    for (int i = 0; i < module->songLength; ++i)
        if (module->orderTable[i] >= module->usedPatterns) module->usedPatterns = module->orderTable[i] + 1;
    module->patternCount = std::max(module->usedPatterns, std::min(storedPatterns, maxPatterns));
    module->patterns = allocate<Pattern>(in, static_cast<size_t>(module->patternCount));
    if (!module->patterns) return false;
    readPatterns(in, module, storedPatterns);
    if (report.outOfMemory) return false;

    module->instruments = allocate<Instrument>(in, static_cast<size_t>(module->instrumentCount));
    if (!module->instruments) return false;
    for (int i = 0; i < module->instrumentCount; ++i) {
        in.reading(report.pattern, i + 1, 0);
        if (!readInstrument(in, module->instruments[i], i + 1)) return false;
    }
    return true;
}

}  // namespace

Module* readModule(const ModuleReader& reader, LoadReport* report) {
    LoadReport ignored;
    LoadReport& r = report ? *report : ignored;
    Module* module = static_cast<Module*>(std::calloc(1, sizeof(Module)));
    if (!module) {
        r = LoadReport{};
        r.outOfMemory = true;
    } else if (parseModule(module, reader, r)) {
        return module;
    }
    freeModule(module);
    if (r.outOfMemory) r.refusal = "there is not enough memory to load it";
    return nullptr;
}

Module* loadModuleBytes(const void* data, std::size_t size, LoadReport* report) {
    ResourceStream stream{};
    const std::size_t limit = INT32_MAX;
    stream.size = static_cast<int32_t>(std::min(size, limit));
    stream.data = static_cast<const unsigned char*>(data);
    return readModule(imageReader(stream), report);
}

bool freeModule(Module* module) {
    if (!module) return false;
    for (int i = 0; i < module->instrumentCount && module->instruments; ++i) {
        Instrument& instrument = module->instruments[i];
        for (int k = 0; k < instrument.sampleCount; ++k) {
            if (!instrument.samples[k] || instrument.samples[k] == &emptySample) continue;
            if (int16_t* data = instrument.samples[k]->data) std::free(data - 1);  // the block starts at the lead
            std::free(const_cast<Sample*>(instrument.samples[k]));
        }
    }
    std::free(module->instruments);
    for (int p = 0; p < module->patternCount && module->patterns; ++p)
        std::free(const_cast<PatternCell*>(module->patterns[p].cells));
    std::free(module->patterns);
    std::free(module);
    return true;
}

}  // namespace zx
