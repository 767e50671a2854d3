// Action tables (effects, volume column): a code with its action on a row's first tick and on
// its later ticks, turned into arrays indexed by code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zx {

// One line of an action table (null: nothing).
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

}  // namespace zx
