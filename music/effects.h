// The effect column: each effect's action on a row's first tick and on its later ticks.
#pragma once

#include "music/music.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Everything an effect works on for one channel in one tick.
struct CellContext {
    Module& module;
    Channel& channel;
    const PatternCell& cell;
    const Instrument& instrument;
    Sample& sample;
    // The channel's volume, period and panning before this row touched them (note delay).
    int32_t rowVolume;
    int32_t rowPeriod;
    int32_t rowPanning;

    int x() const { return cell.parameter >> 4; }
    int y() const { return cell.parameter & 0x0F; }
};

// One line of an action table (effects, volume column): a code with its action on a row's first
// tick and on its later ticks (null: nothing).
template <typename Action>
struct ActionEntry {
    uint8_t code;
    Action row;
    Action tick;
};

// The entries' actions of one kind (row or tick), indexed by code, over what actions holds.
template <std::size_t Size, typename Action, std::size_t N>
constexpr std::array<Action, Size> byCode(const ActionEntry<Action> (&entries)[N], Action ActionEntry<Action>::*kind,
                                          std::array<Action, Size> actions = {}) {
    for (const ActionEntry<Action>& entry : entries) actions[entry.code] = entry.*kind;
    return actions;
}

void applyRowEffect(CellContext& cell);
void applyTickEffect(CellContext& cell);
