// Frames per second of the cube and metaball scenes at 1024 x 768 on offscreen Mesa (each frame
// finished with glFinish). ZARNEX_MALLOPT=1 applies the allocator tuning the Linux programs use,
// to show its effect on the driver.
#include "app/view.h"
#include "app/show.h"
#include "geometry/metaball_field.h"
#include "scenes/cube.h"
#include "scenes/scenes.h"
#include "platform/headless/offscreen_gl.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>

namespace {

OffscreenGl* gl = nullptr;
SceneInputs sceneInputs{nullptr, nullptr, 0.0f};  // scenes drawn with no show around them

void runScene(benchmark::State& state, SceneRenderer draw, float start) {
    float t = start;
    for (auto _ : state) {
        draw(sceneInputs, t);
        glFinish();
        t = t + 1.0f / 60.0f;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Lattice(benchmark::State& state) { runScene(state, drawLatticeScene, 10.0f); }
void BM_Metaballs(benchmark::State& state) { runScene(state, drawMetaballScene, 5.0f); }
void BM_Star(benchmark::State& state) { runScene(state, drawStarScene, 0.0f); }
void BM_Tentacles(benchmark::State& state) { runScene(state, drawTentacleScene, 5.0f); }
BENCHMARK(BM_Lattice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Metaballs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Star)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tentacles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (const char* tune = std::getenv("ZARNEX_MALLOPT"); tune && *tune == '1') {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    gl = new OffscreenGl(1024, 768);
    resizeView(1024, 768);
    sceneInputs.field = new MetaballField(22, 2.0f, 5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete sceneInputs.field;
    sceneInputs.field = nullptr;
    delete gl;
    return 0;
}
