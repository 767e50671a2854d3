// The effect column: each effect's action on a row's first tick and on its later ticks.
#pragma once

#include "music/engine.h"

namespace zx {

// Everything an effect works on for one channel in one tick.
struct CellContext {
    Engine& engine;
    Channel& channel;
    const PatternCell& cell;
    const Instrument& instrument;
    const Sample& sample;
    int16_t& finetuneChange;  // of the sample in this playback
    // The channel's volume, period and panning before this row touched them (note delay).
    int32_t rowVolume;
    int32_t rowPeriod;
    int32_t rowPanning;

    PlayState& player() const { return engine.player; }
    const Module& song() const { return *engine.song; }
    int finetune() const { return sample.finetune + finetuneChange; }
    int x() const { return cell.parameter >> 4; }
    int y() const { return cell.parameter & 0x0F; }
};

void applyRowEffect(CellContext& cell);
void applyTickEffect(CellContext& cell);

}  // namespace zx
