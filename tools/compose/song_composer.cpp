// The show's song: its chords, lines and drum parts, written as data, and its 18 patterns in the
// order the show needs them. At 0.12 s a row: a quiet opening (0-15 s), the groove building
// under the lattice (15-54 s), a lighter break under the metaballs (54-83 s), the full
// arrangement (83-129 s) and an ending that slows down; then the song goes on at the groove.
// Everything is in D minor; every note comes from a chord or from the scale between two chord
// tones.
#include "tools/compose/song_composer.h"

#include "tools/compose/song_instruments.h"

#include <span>
#include <stdexcept>
#include <string_view>

using namespace zx;

namespace {

constexpr int songChannels = 8;
constexpr int barRows = 16;  // rows per bar: four beats of four rows

// The song's channels, one part each.
enum SongChannel : int {
    channelKick,
    channelSnare,
    channelHat,
    channelBass,
    channelPad,
    channelPadHigh,
    channelLead,
    channelChord,
};

// Extended effects carry their sub-effect in the parameter's high nibble.
constexpr uint8_t sub(uint8_t extended) { return static_cast<uint8_t>(extended << 4); }
constexpr uint8_t patternLoop = sub(extendedPatternLoop), retrigger = sub(extendedRetrigger),
                  noteCut = sub(extendedNoteCut), noteDelay = sub(extendedNoteDelay);

constexpr uint8_t vol(int v) { return static_cast<uint8_t>(volumeColumnSetVolumeFirst + v); }
constexpr uint8_t pan(int x) { return static_cast<uint8_t>(volumeColumnSetPanning << 4 | x); }  // panning x * 16

// "D4", "Bb3", "C#5" in MIDI numbering (C4 = 60).
constexpr int pitch(std::string_view name) {
    constexpr int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int p = steps[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == 'b') {
        --p;
        ++i;
    } else if (name[i] == '#') {
        ++p;
        ++i;
    }
    return p + 12 * (name[i] - '0' + 1);
}

// One pattern under construction. Writing a field twice is a slip in the score, not a choice,
// so it throws.
class PatternBuilder {
public:
    explicit PatternBuilder(int rows) : played_(rows) {
        pattern_.rows = rows;
        pattern_.cells.resize(static_cast<size_t>(rows) * songChannels);
    }

    // Rows that play: all of them, unless a pattern break cuts the pattern short.
    int playedRows() const { return played_; }

    // Instrument 0 keeps the channel's instrument and volume; volume 0 leaves the column empty.
    void note(int row, int channel, int notePitch, uint8_t instrument = 0, uint8_t volume = 0) {
        setNote(row, channel, cellNote(notePitch), instrument, volume);
    }
    void keyOff(int row, int channel) { setNote(row, channel, fileNoteKeyOff, 0, 0); }

    void effect(int row, int channel, uint8_t type, uint8_t parameter) {
        XmCell& c = at(row, channel);
        if (c.effect || c.parameter) throw std::logic_error("two effects in one cell");
        c.effect = type;
        c.parameter = parameter;
    }

    // Ends the pattern after the given number of rows (D00 on the last one).
    void cutAfter(int rows, int channel) {
        effect(rows - 1, channel, effectPatternBreak, 0x00);
        played_ = rows;
    }

    XmPattern take() { return std::move(pattern_); }

private:
    XmCell& at(int row, int channel) {
        if (row < 0 || row >= pattern_.rows || channel < 0 || channel >= songChannels) throw std::out_of_range("cell");
        return pattern_.cells[static_cast<size_t>(row) * songChannels + static_cast<size_t>(channel)];
    }
    void setNote(int row, int channel, uint8_t noteValue, uint8_t instrument, uint8_t volume) {
        XmCell& c = at(row, channel);
        if (c.note || c.instrument || c.volume) throw std::logic_error("two notes in one cell");
        c.note = noteValue;
        c.instrument = instrument;
        c.volume = volume;
    }

    XmPattern pattern_;
    int played_;
};

// ---- Harmony ----

struct Triad {
    int bass;             // root in the bass register
    int padLow, padHigh;  // the two pad voices
    int chordRoot;        // root of the arpeggiated chord voice
    uint8_t arpeggio;     // 0xy: the third and the fifth above the root, in semitones
};
constexpr uint8_t minorArpeggio = 0x37, majorArpeggio = 0x47;

constexpr Triad dMinor{pitch("D2"), pitch("F4"), pitch("A4"), pitch("D4"), minorArpeggio};
constexpr Triad bFlatMajor{pitch("Bb1"), pitch("F4"), pitch("Bb4"), pitch("Bb3"), majorArpeggio};
constexpr Triad fMajor{pitch("F2"), pitch("A4"), pitch("C5"), pitch("F4"), majorArpeggio};
constexpr Triad cMajor{pitch("C2"), pitch("G4"), pitch("C5"), pitch("C4"), majorArpeggio};
constexpr Triad gMinor{pitch("G1"), pitch("G4"), pitch("Bb4"), pitch("G3"), minorArpeggio};
constexpr Triad aMajor{pitch("A1"), pitch("E4"), pitch("C#5"), pitch("A3"), majorArpeggio};

constexpr Triad homeChords[] = {dMinor, bFlatMajor, fMajor, cMajor};     // i VI III VII
constexpr Triad awayChords[] = {gMinor, bFlatMajor, dMinor, aMajor};     // iv VI i V
constexpr Triad vampChords[] = {bFlatMajor, cMajor};                     // VI VII, repeated
constexpr Triad riseChords[] = {gMinor, aMajor, aMajor};                 // iv V, held
constexpr Triad cadenceChords[] = {gMinor, bFlatMajor, cMajor, aMajor};  // iv VI VII V
constexpr Triad finalChords[] = {dMinor, bFlatMajor, cMajor, dMinor};    // i VI VII i

// ---- Drums ----

struct Hit {
    char symbol;
    int pitch;
    uint8_t instrument, volume, effect, parameter;
};

constexpr int middleC = 60;
constexpr Hit kickKit[] = {
    {'X', middleC, instrumentKick, 0, 0, 0},
    {'x', middleC, instrumentKick, vol(36), 0, 0},
    {'T', pitch("G4"), instrumentKick, vol(50), effectPortamentoDown, 0x0C},  // toms: the kick tuned up, falling
    {'t', pitch("D4"), instrumentKick, vol(50), effectPortamentoDown, 0x0C},
};
// A table laid out by hand.
// clang-format off
constexpr Hit snareKit[] = {
    {'X', middleC, instrumentSnare, 0, 0, 0},
    {'o', middleC, instrumentSnare, vol(14), 0, 0},  // ghost
    {'d', middleC, instrumentSnare, vol(16), effectExtended, noteDelay | 3},  // ghost, half a row late
    {'3', middleC, instrumentSnare, vol(32), effectExtended, retrigger | 3},  // rolls: two strokes a row, louder and louder
    {'4', middleC, instrumentSnare, vol(40), effectExtended, retrigger | 3},
    {'5', middleC, instrumentSnare, vol(48), effectExtended, retrigger | 3},
    {'6', middleC, instrumentSnare, vol(56), effectExtended, retrigger | 3},
};
// clang-format on
// A table laid out by hand.
// clang-format off
constexpr Hit hatKit[] = {
    {'h', middleC, instrumentHiHat, vol(28), effectExtended, noteCut | 1},  // closed: the open hat cut short
    {'H', middleC, instrumentHiHat, vol(38), effectExtended, noteCut | 2},
    {'O', middleC, instrumentHiHat, vol(30), 0, 0},
    {'l', middleC, instrumentHiHat, vol(24), effectSetPanning, 0xD0},  // open, to the left
    {'r', middleC, instrumentHiHat, vol(24), effectSetPanning, 0x30},  // open, to the right
    {'R', middleC, instrumentHiHat, vol(26), effectMultiRetrig, 0x82},  // three strokes a row
};
// clang-format on

// A drum part as a grid, one character a row from startRow, played `times` times; '.' is a rest,
// ' ' and '|' are ignored.
void drums(PatternBuilder& p, int channel, int startRow, std::string_view grid, std::span<const Hit> kit,
           int times = 1) {
    int row = startRow;
    for (int pass = 0; pass < times; ++pass) {
        for (char symbol : grid) {
            if (symbol == ' ' || symbol == '|') continue;
            if (symbol != '.') {
                const Hit* hit = nullptr;
                for (const Hit& h : kit)
                    if (h.symbol == symbol) hit = &h;
                if (!hit) throw std::logic_error("unknown drum symbol");
                p.note(row, channel, hit->pitch, hit->instrument, hit->volume);
                if (hit->effect || hit->parameter) p.effect(row, channel, hit->effect, hit->parameter);
            }
            ++row;
        }
    }
}

// ---- Bass, pads and the chord voice: one bar per chord ----

// One bar of rhythm over each chord: R root, O octave, F fifth (lower case: cut short), G glide up
// to the octave, '-' key off, '.' hold.
void bass(PatternBuilder& p, int bar, std::span<const Triad> chords, std::string_view rhythm, uint8_t volume = 0) {
    if (rhythm.size() != barRows) throw std::logic_error("bass rhythm is not one bar");
    for (size_t k = 0; k < chords.size(); ++k) {
        const int root = chords[k].bass;
        for (int r = 0; r < barRows; ++r) {
            const int row = (bar + static_cast<int>(k)) * barRows + r;
            const char s = rhythm[static_cast<size_t>(r)];
            switch (s) {
                case '.': break;
                case '-': p.keyOff(row, channelBass); break;
                case 'G':
                    p.note(row, channelBass, root + 12);
                    p.effect(row, channelBass, effectTonePortamento, 0x20);
                    break;
                default: {
                    const char upper = static_cast<char>(s & ~0x20);
                    const int interval = upper == 'R' ? 0 : upper == 'O' ? 12 : upper == 'F' ? 7 : -1;
                    if (interval < 0) throw std::logic_error("unknown bass symbol");
                    p.note(row, channelBass, root + interval, instrumentBass, volume);
                    if (s != upper) p.effect(row, channelBass, effectExtended, noteCut | 3);
                }
            }
        }
    }
}

struct PadOptions {
    uint8_t volume = 0;             // volume column of the strikes; 0: the sample's
    const Triad* before = nullptr;  // the chord already sounding: its common tones are held
    uint8_t crash = 0;              // the high channel strikes a crash in the first bar (volume column)
    bool high = true;               // false: the high channel is left free
};

// The two pad voices, struck only where a voice changes note, panned apart.
void pads(PatternBuilder& p, int bar, std::span<const Triad> chords, const PadOptions& o = {}) {
    int low = o.before ? o.before->padLow : 0;
    int high = o.before ? o.before->padHigh : 0;
    for (size_t k = 0; k < chords.size(); ++k) {
        const int row = (bar + static_cast<int>(k)) * barRows;
        if (chords[k].padLow != low) {
            low = chords[k].padLow;
            p.note(row, channelPad, low, instrumentPad, o.volume);
            p.effect(row, channelPad, effectSetPanning, 0x48);
        }
        if (!o.high) continue;
        if (k == 0 && o.crash) {
            p.note(row, channelPadHigh, middleC, instrumentCrash, o.crash);
            high = 0;
        } else if (chords[k].padHigh != high) {
            high = chords[k].padHigh;
            p.note(row, channelPadHigh, high, instrumentPad, o.volume);
            p.effect(row, channelPadHigh, effectSetPanning, 0xB8);
        }
    }
}

// Held chords: one note a bar, arpeggiated on every row, pulsing in eighths by its envelope.
void chordsHeld(PatternBuilder& p, int bar, std::span<const Triad> chords, uint8_t volume = 0) {
    for (size_t k = 0; k < chords.size(); ++k) {
        const int first = (bar + static_cast<int>(k)) * barRows;
        p.note(first, channelChord, chords[k].chordRoot, instrumentChord, volume);
        for (int r = 0; r < barRows; ++r) p.effect(first + r, channelChord, effectArpeggio, chords[k].arpeggio);
    }
}

// Plucked chords on every 'x' of a one-bar rhythm, thrown left and right in turn.
void chordsPlucked(PatternBuilder& p, int bar, std::span<const Triad> chords, std::string_view rhythm) {
    if (rhythm.size() != barRows) throw std::logic_error("chord rhythm is not one bar");
    int side = 0;
    for (size_t k = 0; k < chords.size(); ++k) {
        const int first = (bar + static_cast<int>(k)) * barRows;
        for (int r = 0; r < barRows; ++r) {
            if (rhythm[static_cast<size_t>(r)] == 'x') {
                p.note(first + r, channelChord, chords[k].chordRoot, instrumentChord, pan(side ? 12 : 4));
                side ^= 1;
            }
            p.effect(first + r, channelChord, effectArpeggio, chords[k].arpeggio);
        }
    }
}

// ---- Melody ----

enum class Style : uint8_t {
    Plain,
    Vibrato,  // sung: vibrato from the third row on
    Glide,    // slides from the sounding note, not struck again
    Fall,     // falls off in its last two rows
    Push,     // starts half a row late
};

struct Tone {
    int row;
    std::string_view name;
    int length;
    Style style = Style::Plain;
};

// A line of tones; a tone that is not followed at once by the next is keyed off at its end.
void line(PatternBuilder& p, int channel, uint8_t instrument, uint8_t volume, std::span<const Tone> tones) {
    for (size_t i = 0; i < tones.size(); ++i) {
        const Tone& t = tones[i];
        const int end = t.row + t.length;
        if (t.style == Style::Glide) {
            p.note(t.row, channel, pitch(t.name));
            p.effect(t.row, channel, effectTonePortamento, 0x08);
            for (int r = t.row + 1; r < end && r < t.row + 3; ++r) p.effect(r, channel, effectTonePortamento, 0x00);
        } else {
            p.note(t.row, channel, pitch(t.name), instrument, volume);
        }
        if (t.style == Style::Vibrato)
            for (int r = t.row + 2; r < end; ++r) p.effect(r, channel, effectVibrato, 0x52);
        if (t.style == Style::Fall)
            for (int r = end - 2; r < end; ++r) p.effect(r, channel, effectPortamentoDown, 0x06);
        if (t.style == Style::Push) p.effect(t.row, channel, effectExtended, noteDelay | 3);
        const bool joined = i + 1 < tones.size() && tones[i + 1].row == end;
        if (i + 1 < tones.size() && tones[i + 1].row < end) throw std::logic_error("tones overlap");
        if (!joined && end < p.playedRows()) p.keyOff(end, channel);
    }
}

// The theme over i VI III VII, and its answer.
// A table laid out by hand.
// clang-format off
constexpr Tone theme[] = {
    {0, "F5", 6},  {6, "E5", 2},  {8, "D5", 4},  {12, "A4", 4},
    {16, "Bb4", 6}, {22, "C5", 2}, {24, "D5", 8, Style::Vibrato},
    {32, "C5", 6}, {38, "D5", 2}, {40, "C5", 4}, {44, "A4", 4},
    {48, "G4", 8}, {56, "C5", 4, Style::Glide}, {60, "E5", 4},
};
// clang-format on
// A table laid out by hand.
// clang-format off
constexpr Tone themePushed[] = {
    {0, "F5", 6},  {6, "E5", 2},  {8, "D5", 4},  {12, "A4", 4},
    {16, "Bb4", 6}, {22, "C5", 2, Style::Push}, {24, "D5", 8, Style::Vibrato},
    {32, "C5", 6}, {38, "D5", 2}, {40, "C5", 4}, {44, "A4", 4, Style::Fall},
    {48, "G4", 8}, {56, "C5", 4, Style::Glide}, {60, "E5", 4, Style::Push},
};
// clang-format on
// A table laid out by hand.
// clang-format off
constexpr Tone themeToBreak[] = {
    {0, "F5", 6},  {6, "E5", 2},  {8, "D5", 4},  {12, "A4", 4},
    {16, "Bb4", 6}, {22, "C5", 2}, {24, "D5", 8, Style::Vibrato},
    {32, "C5", 6}, {38, "D5", 2}, {40, "C5", 4}, {44, "A4", 4},
    {48, "G4", 4}, {52, "A4", 4}, {56, "C5", 4}, {60, "E5", 4, Style::Fall},
};
// clang-format on
// A table laid out by hand.
// clang-format off
constexpr Tone answer[] = {
    {0, "D5", 4},  {4, "F5", 4},  {8, "A5", 8, Style::Vibrato},
    {16, "G5", 4}, {20, "F5", 4}, {24, "D5", 8, Style::Vibrato},
    {32, "A4", 4}, {36, "C5", 4}, {40, "F5", 8, Style::Vibrato},
    {48, "E5", 6}, {54, "D5", 2}, {56, "C5", 4}, {60, "E5", 4},
};
// clang-format on

// The second theme over iv VI i V, and its answer.
// A table laid out by hand.
// clang-format off
constexpr Tone awayTheme[] = {
    {0, "D5", 8},  {8, "Bb4", 4}, {12, "C5", 4},
    {16, "D5", 8}, {24, "F5", 8, Style::Vibrato},
    {32, "E5", 4}, {36, "D5", 4}, {40, "A4", 8},
    {48, "C#5", 8, Style::Vibrato}, {56, "A4", 4}, {60, "E5", 4},
};
// clang-format on
// A table laid out by hand.
// clang-format off
constexpr Tone awayAnswer[] = {
    {0, "D5", 8},  {8, "Bb4", 4}, {12, "C5", 4},
    {16, "D5", 8}, {24, "F5", 8, Style::Vibrato},
    {32, "E5", 4}, {36, "D5", 4}, {40, "A4", 8},
    {48, "E5", 4}, {52, "C#5", 4}, {56, "A4", 8},
};
// clang-format on

// The opening's bell calls: a chord tone late in each bar.
constexpr Tone bellCalls[] = {{8, "A4", 8}, {24, "D5", 8}, {40, "C5", 8}, {56, "E5", 8}};

// A table laid out by hand.
// clang-format off
constexpr Tone vampLine[] = {
    {0, "F5", 2},  {2, "D5", 2},  {4, "Bb4", 4}, {8, "C5", 4}, {12, "D5", 4},
    {16, "E5", 8, Style::Vibrato}, {24, "G5", 4}, {28, "E5", 4, Style::Fall},
};
// clang-format on

// A table laid out by hand.
// clang-format off
constexpr Tone riseLine[] = {
    {0, "G4", 4},  {4, "Bb4", 4}, {8, "D5", 4},  {12, "G5", 4},
    {16, "E5", 8, Style::Vibrato}, {24, "C#5", 8, Style::Vibrato},
    {32, "A4", 4}, {36, "C#5", 4}, {40, "E5", 4}, {44, "A5", 4},
};
// clang-format on

// A table laid out by hand.
// clang-format off
constexpr Tone cadenceLine[] = {
    {0, "Bb4", 4}, {4, "D5", 4},  {8, "G5", 8, Style::Vibrato},
    {16, "F5", 8}, {24, "D5", 8, Style::Vibrato},
    {32, "E5", 8}, {40, "G5", 8, Style::Vibrato},
    {48, "A5", 6}, {54, "G5", 2}, {56, "E5", 4}, {60, "C#5", 4},
};
// clang-format on

constexpr Tone lastNote[] = {{0, "D5", 15, Style::Vibrato}};
// A table laid out by hand.
// clang-format off
constexpr Tone farewell[] = {
    {16, "F5", 4}, {20, "D5", 4}, {24, "Bb4", 8},
    {32, "E5", 4}, {36, "C5", 4}, {40, "G4", 8},
    {48, "A4", 4}, {52, "D5", 11},
};
// clang-format on

// ---- Grooves ----

constexpr std::string_view fourOnTheFloor = "X...X...X...X...";
constexpr std::string_view backbeat = "....X.......X...";
constexpr std::string_view offbeatHats = "h.O.h.O.h.O.h.O.";
constexpr std::string_view busyHats = "hhOhHhOhhhOhHhOh";
constexpr std::string_view drivingBass = "R.r.O.r.R.r.O.ro";
constexpr std::string_view pluckedEighths = "x.x.x.x.x.x.x.x.";

// ---- The patterns ----

// 0-7.7 s: the pad swells in over the home progression; the bell calls.
XmPattern openingSwell() {
    PatternBuilder p(64);
    pads(p, 0, std::span(homeChords, 1), {.volume = vol(4)});
    pads(p, 1, std::span(homeChords + 1, 1), {.volume = vol(14), .before = &homeChords[0]});
    pads(p, 2, std::span(homeChords + 2, 1), {.volume = vol(24), .before = &homeChords[1]});
    pads(p, 3, std::span(homeChords + 3, 1), {.volume = vol(34), .before = &homeChords[2]});
    for (int row : {4, 12, 20, 28, 36, 44, 52}) {  // +5 each: struck voices join at the held voices' level
        p.effect(row, channelPad, effectVolumeSlide, 0x10);
        p.effect(row, channelPadHigh, effectVolumeSlide, 0x10);
    }
    line(p, channelLead, instrumentBell, vol(24), bellCalls);
    return p.take();
}

// 7.7-15.4 s: the bell states the theme over a soft bass; a tom pickup leads in.
XmPattern openingTheme() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.volume = vol(44)});
    bass(p, 0, homeChords, "R...............", vol(36));
    line(p, channelLead, instrumentBell, vol(30), theme);
    drums(p, channelHat, 0, "....h.......h...|....h.......h...|....h.......h...|....h...h.h.h.h.", hatKit);
    drums(p, channelKick, 48, "x.......x...T.t.", kickKit);
    drums(p, channelSnare, 48, "............o..d", snareKit);
    return p.take();
}

// 15.4 s: the groove starts (and the song comes back here after the ending, so the speed is set).
XmPattern grooveStart() {
    PatternBuilder p(64);
    p.effect(0, channelLead, effectSpeedOrTempo, 6);
    pads(p, 0, homeChords, {.volume = vol(38), .crash = vol(30)});
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelHat, 0, "h.h.h.h.h.h.h.h.", hatKit, 4);
    bass(p, 0, homeChords, "R.......R...r.o.");
    return p.take();
}

XmPattern grooveBackbeat() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.volume = vol(38)});
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelSnare, 0, backbeat, snareKit, 4);
    drums(p, channelHat, 0, offbeatHats, hatKit, 4);
    bass(p, 0, homeChords, "R..r..r.R..r..O.");
    return p.take();
}

// The lead takes the theme; the chord voice comes in.
XmPattern grooveTheme() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.volume = vol(38)});
    chordsHeld(p, 0, homeChords, vol(20));
    line(p, channelLead, instrumentLead, vol(40), theme);
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelSnare, 0, "....X..o....X.o.", snareKit, 4);
    drums(p, channelHat, 0, "h.O.h.O.h.O.hhO.", hatKit, 4);
    bass(p, 0, homeChords, "R..r..r.R..r..O.");
    return p.take();
}

XmPattern grooveAnswer() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.volume = vol(38)});
    chordsHeld(p, 0, homeChords, vol(22));
    line(p, channelLead, instrumentLead, vol(42), answer);
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelSnare, 0, "....X..d....X..d", snareKit, 4);
    drums(p, channelHat, 0, "h.O.H.O.h.O.H.O.", hatKit, 4);
    bass(p, 0, homeChords, "R..r..r.R..r..G.");
    return p.take();
}

// The theme once more, then a snare roll into the break.
XmPattern grooveFill() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.volume = vol(38)});
    chordsHeld(p, 0, homeChords, vol(22));
    line(p, channelLead, instrumentLead, vol(44), themeToBreak);
    drums(p, channelKick, 0, "X...X...X...X...|X...X...X...X...|X...X...X...X...|X...X...X.X.....", kickKit);
    drums(p, channelSnare, 0, "....X..d....X..d|....X..d....X..d|....X..d....X..d|....X...X.X.3456", snareKit);
    drums(p, channelHat, 0, "h.O.H.O.h.O.H.O.|h.O.H.O.h.O.H.O.|h.O.H.O.h.O.H.O.|h.O.h.O.h.h.....", hatKit);
    bass(p, 0, homeChords, "R..r..r.R..r..G.");
    return p.take();
}

// 53.8 s: the break. No kick or snare; the bell sings the second theme over open hats.
XmPattern breakBell() {
    PatternBuilder p(64);
    p.keyOff(0, channelChord);
    pads(p, 0, awayChords, {.crash = vol(16)});
    bass(p, 0, awayChords, "R...............", vol(40));
    line(p, channelLead, instrumentBell, vol(36), awayTheme);
    drums(p, channelHat, 0, "..l...r...l...r.", hatKit, 4);
    return p.take();
}

XmPattern breakPlucked() {
    PatternBuilder p(64);
    pads(p, 0, awayChords, {.before = &awayChords[3]});
    bass(p, 0, awayChords, "R.......F.......", vol(40));
    chordsPlucked(p, 0, awayChords, "x...x...x...x...");
    line(p, channelLead, instrumentBell, vol(36), awayAnswer);
    drums(p, channelKick, 0, "x.......x.......", kickKit, 4);
    drums(p, channelHat, 0, "h.l.h.r.h.l.h.r.", hatKit, 4);
    return p.take();
}

// Two bars played twice (pattern loop on the bass channel): the lead comes back.
XmPattern breakVamp() {
    PatternBuilder p(32);
    pads(p, 0, vampChords);
    bass(p, 0, vampChords, "R.....R.R.......", vol(44));
    p.effect(0, channelBass, effectExtended, patternLoop | 0);
    p.effect(31, channelBass, effectExtended, patternLoop | 1);
    chordsPlucked(p, 0, vampChords, "x..x..x.x..x..x.");
    line(p, channelLead, instrumentLead, vol(38), vampLine);
    drums(p, channelKick, 0, "X.........X.....|X.........X.....", kickKit);
    drums(p, channelSnare, 0, "....o.......o...|....o.......o..o", snareKit);
    drums(p, channelHat, 0, "h.l.h.r.h.l.h.r.|h.l.h.r.h.l.h.r.", hatKit);
    return p.take();
}

// Three bars of rise (the pattern is cut after them): noise sweeping up, kick doubling,
// a snare roll that grows louder stroke by stroke.
XmPattern breakRise() {
    PatternBuilder p(64);
    p.cutAfter(48, channelHat);
    p.keyOff(0, channelChord);
    pads(p, 0, riseChords, {.high = false});
    p.note(0, channelPadHigh, pitch("C2"), instrumentRiser);
    for (int row = 0; row < 48; ++row) p.effect(row, channelPadHigh, effectPortamentoUp, 0x03);
    line(p, channelLead, instrumentLead, vol(42), riseLine);
    bass(p, 0, std::span(riseChords, 1), "R...............");
    bass(p, 1, std::span(riseChords + 1, 1), "r.r.r.r.r.r.r.r.");
    bass(p, 2, std::span(riseChords + 2, 1), "r.r.r.r.r.r.rrrr");
    drums(p, channelKick, 0, "X.......X.......|X...X...X...X...|X.X.X.X.X.X.X.X.", kickKit);
    drums(p, channelSnare, 0, "................|....X.......X...", snareKit);
    p.note(32, channelSnare, middleC, instrumentSnare, vol(16));
    for (int row = 32; row < 48; ++row) {
        if (row > 32) p.note(row, channelSnare, middleC);
        p.effect(row, channelSnare, effectMultiRetrig, 0xA3);  // +2 volume at each retrigger
    }
    drums(p, channelHat, 0, "h.h.h.h.h.h.h.h.|hhhhhhhhhhhhhhhh|h.h.h.h.h.h.h.h.", hatKit);
    return p.take();
}

// 82.6 s: everything. Theme, answer, second theme, theme, answer, cadence.
XmPattern fullTheme() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.crash = vol(40)});
    chordsPlucked(p, 0, homeChords, pluckedEighths);
    line(p, channelLead, instrumentLead, vol(60), theme);
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelSnare, 0, "....X.......X...|....X..o....X.o.|....X.......X...|....X..o....X.o.", snareKit);
    drums(p, channelHat, 0, busyHats, hatKit, 4);
    bass(p, 0, homeChords, drivingBass);
    return p.take();
}

XmPattern fullAnswer() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.before = &homeChords[3]});
    chordsHeld(p, 0, homeChords);
    line(p, channelLead, instrumentLead, vol(60), answer);
    drums(p, channelKick, 0, "X...X...X...X...|X...X...X...X...|X...X...X...X...|X...X...T.T.t.t.", kickKit);
    drums(p, channelSnare, 0, "....X.......X...|....X..o....X.o.|....X.......X...|....X...........", snareKit);
    drums(p, channelHat, 0, "hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOh........", hatKit);
    bass(p, 0, homeChords, drivingBass);
    return p.take();
}

XmPattern fullAway() {
    PatternBuilder p(64);
    pads(p, 0, awayChords, {.crash = vol(36)});
    chordsPlucked(p, 0, awayChords, pluckedEighths);
    line(p, channelLead, instrumentLead, vol(60), awayTheme);
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelSnare, 0, "....X..d....X..d", snareKit, 4);
    drums(p, channelHat, 0, busyHats, hatKit, 4);
    bass(p, 0, awayChords, drivingBass);
    return p.take();
}

XmPattern fullThemeAgain() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.crash = vol(36)});
    chordsHeld(p, 0, homeChords);
    line(p, channelLead, instrumentLead, vol(62), themePushed);
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelSnare, 0, "....X..o....X.o.", snareKit, 4);
    drums(p, channelHat, 0, "hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOhRRRRRRRR", hatKit);
    bass(p, 0, homeChords, drivingBass);
    return p.take();
}

XmPattern fullAnswerAgain() {
    PatternBuilder p(64);
    pads(p, 0, homeChords, {.before = &homeChords[3]});
    chordsPlucked(p, 0, homeChords, pluckedEighths);
    line(p, channelLead, instrumentLead, vol(62), answer);
    drums(p, channelKick, 0, fourOnTheFloor, kickKit, 4);
    drums(p, channelSnare, 0, "....X.......X...|....X..d....X..d|....X.......X...|....X...X.X.3456", snareKit);
    drums(p, channelHat, 0, "hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOhh.h.....", hatKit);
    bass(p, 0, homeChords, drivingBass);
    return p.take();
}

XmPattern fullCadence() {
    PatternBuilder p(64);
    pads(p, 0, cadenceChords, {.crash = vol(40)});
    chordsHeld(p, 0, cadenceChords);
    line(p, channelLead, instrumentLead, vol(62), cadenceLine);
    drums(p, channelKick, 0, "X...X...X...X...|X...X...X...X...|X...X...X...X...|X...X...T.T.t.t.", kickKit);
    drums(p, channelSnare, 0, "....X..d....X..d|....X..d....X..d|....X..d....X..d|....X.......5566", snareKit);
    drums(p, channelHat, 0, "hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOhhhOhHhOh|hhOhHhOh........", hatKit);
    bass(p, 0, cadenceChords, drivingBass);
    return p.take();
}

// 128.6 s: the home chord hit hard, then VI VII i with the bell alone over open hats, slowing
// down and fading; everything is released on the last row, so the groove comes back clean.
XmPattern ending() {
    PatternBuilder p(64);
    pads(p, 0, finalChords, {.crash = vol(44)});
    for (int row = 50; row < 63; row += 2) {
        p.effect(row, channelPad, effectVolumeSlide, 0x01);
        p.effect(row, channelPadHigh, effectVolumeSlide, 0x01);
        p.effect(row, channelBass, effectVolumeSlide, 0x01);
    }
    p.keyOff(63, channelPad);
    p.keyOff(63, channelPadHigh);
    chordsHeld(p, 0, std::span(finalChords, 1));
    p.keyOff(16, channelChord);
    line(p, channelLead, instrumentLead, vol(62), lastNote);
    line(p, channelLead, instrumentBell, vol(36), farewell);
    bass(p, 0, std::span(finalChords, 1), "R...............");
    bass(p, 1, std::span(finalChords + 1, 2), "R...............", vol(32));
    bass(p, 3, std::span(finalChords + 3, 1), "R..............-", vol(32));
    drums(p, channelKick, 0, "X...X...X...X...|x...............|x...............", kickKit);
    drums(p, channelSnare, 0, "....X.......X...", snareKit);
    drums(p, channelHat, 0, "hhOhHhOhhhOhHhOh|..l...r...l...r.|..l...r...l.....", hatKit);
    p.effect(48, channelSnare, effectSpeedOrTempo, 7);
    p.effect(56, channelSnare, effectSpeedOrTempo, 8);
    return p.take();
}

}  // namespace

XmSong composeSong() {
    XmSong song;
    song.name = "Zarnex";
    song.tracker = "Zarnex composer";
    song.channels = songChannels;
    song.flags = 0;  // Amiga periods, not linearFrequencies
    song.speed = 6;
    song.bpm = 125;
    song.instruments = songInstruments();

    XmPattern (*const order[])() = {
        openingSwell, openingTheme, grooveStart,    grooveBackbeat,  grooveTheme, grooveAnswer,
        grooveFill,   breakBell,    breakPlucked,   breakVamp,       breakRise,   fullTheme,
        fullAnswer,   fullAway,     fullThemeAgain, fullAnswerAgain, fullCadence, ending,
    };
    for (auto compose : order) {
        song.orders.push_back(static_cast<uint8_t>(song.patterns.size()));
        song.patterns.push_back(compose());
    }
    song.restartPosition = 2;  // the groove
    return song;
}
