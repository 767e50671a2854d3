// The volume column as a table by the byte's high nibble.
#include "music/volume_column.h"

#include "music/action_table.h"
#include "music/channel.h"
#include "music/modulators.h"
#include "music/periods.h"
#include "music/xm_codes.h"

namespace zx {

namespace {

using VolumeAction = void (*)(Channel&, uint8_t v);

void columnSetVolume(Channel& c, uint8_t v) {
    // The tables select by high nibble alone, so bytes above the last set-volume value that share
    // its nibble also arrive here; they leave the volume unchanged.
    if (v > volumeColumnSetVolumeLast) return;
    c.volume = v - volumeColumnSetVolumeFirst;
    c.updateFlags |= flagVolume;
}
void columnVolumeDown(Channel& c, uint8_t v) { volumeDown(c, v & 0x0F); }
void columnVolumeUp(Channel& c, uint8_t v) { volumeUp(c, v & 0x0F); }
void columnVibratoSpeed(Channel& c, uint8_t v) { c.vibratoSpeed = v & 0x0F; }
void columnVibratoDepth(Channel& c, uint8_t v) { c.vibratoDepth = v & 0x0F; }
// The offset is computed from the current position before that position advances; swapping the two
// calls would shift the wave by one step.
void columnVibrato(Channel& c, uint8_t v) {
    c.vibratoDepth = v & 0x0F;
    vibrato(c);
    advanceVibrato(c);
}
// The sixteen steps run from 0 to 240: a low nibble of 8 gives 128, the middle.
void columnSetPanning(Channel& c, uint8_t v) {
    c.panning = (v & 0x0F) * 16;
    c.updateFlags |= flagPanning;
}
void columnPanLeft(Channel& c, uint8_t v) {
    c.panning -= v & 0x0F;
    c.updateFlags |= flagPanning;
}
void columnPanRight(Channel& c, uint8_t v) {
    c.panning += v & 0x0F;
    c.updateFlags |= flagPanning;
}
// The row already set the new note's period, so the pitch jumps now; only the restart is dropped.
void columnTonePortamento(Channel& c, uint8_t v) {
    // A zero nibble keeps the earlier speed. The largest, 15 * 16 = 240, still fits the byte.
    if (v & 0x0F) c.portamentoSpeed = static_cast<uint8_t>((v & 0x0F) * 16);
    c.portamentoTarget = c.notePeriod;
    // Without the trigger flag updateVoice neither switches voices nor resets the sample position,
    // so the sounding note carries on.
    c.updateFlags &= ~flagTrigger;
}
void columnTonePortamentoTick(Channel& c, uint8_t) { tonePortamento(c); }

// One line per kind of the volume byte (its high nibble).
using ColumnEntry = ActionEntry<VolumeAction>;

// Each line holds the kind, its first-tick action and its later-tick action. Fine slides have no
// later action and so act once a row, while the plain slides repeat on every tick.
constexpr ColumnEntry volumeColumn[] = {
    {volumeColumnSlideDown, columnVolumeDown, columnVolumeDown},
    {volumeColumnSlideUp, columnVolumeUp, columnVolumeUp},
    {volumeColumnFineDown, columnVolumeDown, nullptr},
    {volumeColumnFineUp, columnVolumeUp, nullptr},
    {volumeColumnVibratoSpeed, columnVibratoSpeed, nullptr},
    {volumeColumnVibratoDepth, columnVibratoDepth, columnVibrato},
    {volumeColumnSetPanning, columnSetPanning, nullptr},
    {volumeColumnPanningLeft, columnPanLeft, columnPanLeft},
    {volumeColumnPanningRight, columnPanRight, columnPanRight},
    {volumeColumnTonePortamento, columnTonePortamento, columnTonePortamentoTick},
};

// The set-volume bytes span several high nibbles.
constexpr std::array<VolumeAction, 16> setVolumeKinds() {
    // Value-initialised, so kinds outside the loop stay null and do nothing.
    std::array<VolumeAction, 16> actions{};
    for (int kind = volumeColumnSetVolumeFirst >> 4; kind <= volumeColumnSetVolumeLast >> 4; ++kind)
        actions[static_cast<std::size_t>(kind)] = columnSetVolume;
    return actions;
}

constexpr auto columnRowActions = byCode<16>(volumeColumn, &ColumnEntry::row, setVolumeKinds());
// No set-volume kinds are passed here: a volume is set once, on the row.
constexpr auto columnTickActions = byCode<16>(volumeColumn, &ColumnEntry::tick);

}  // namespace

void applyVolumeColumnRow(Channel& channel, uint8_t volume) {
    // A byte shifted right by 4 is at most 15, so the index stays inside the table.
    if (VolumeAction action = columnRowActions[volume >> 4]) action(channel, volume);
}

void applyVolumeColumnTick(Channel& channel, uint8_t volume) {
    if (VolumeAction action = columnTickActions[volume >> 4]) action(channel, volume);
}

}  // namespace zx
