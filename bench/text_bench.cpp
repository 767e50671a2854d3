// Text figures: building the show's atlas (FreeType raster, copy, upload) and drawing the busiest
// caption frame (15 credit lines) on offscreen Mesa.
#include "app/captions.h"
#include "app/view.h"
#include "text2d/font_atlas.h"
#include "text2d/screen.h"
#include "platform/headless/offscreen_gl.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

namespace {
OffscreenGl& context() {
    static OffscreenGl gl(1024, 768);
    static bool ready = [] {
        resizeView(1024, 768);
        glEnable(GL_DEPTH_TEST);
        setTexturing(true);
        return true;
    }();
    (void)ready;
    return gl;
}

void BM_BuildAtlas(benchmark::State& state) {
    context();
    for (auto _ : state) {
        FontAtlas atlas("Arial", 42, true, false);
        benchmark::DoNotOptimize(atlas.advance);
    }
}
BENCHMARK(BM_BuildAtlas)->Unit(benchmark::kMillisecond);

void BM_CreditsFrame(benchmark::State& state) {
    context();
    FontAtlas atlas("Arial", 42, true, false);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawCaptions(110.0f, atlas);
        glFinish();
    }
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
