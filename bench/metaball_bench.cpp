// CPU cost of one metaball frame (evaluate, then two polygonizer passes) with the GL calls going
// into a counting sink instead of a driver, so only the field's own work is measured.
#include "geometry/metaball_field.h"
#include "scenes/scenes.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

namespace {
long vertices = 0;
float sink = 0;
}  // namespace

// These definitions take the place of the GL library's in this program.
extern "C" {
void APIENTRY glBegin(GLenum) {}
void APIENTRY glEnd() {}
void APIENTRY glNormal3fv(const GLfloat* v) { sink += v[0]; }
void APIENTRY glVertex3fv(const GLfloat* v) {
    sink += v[1];
    ++vertices;
}
}

namespace {

// Walks through the 29 seconds of the scene at 60 frames per second.
void BM_MetaballFrame(benchmark::State& state) {
    MetaballField field(22, 2.0f, 5);
    float t = 0;
    vertices = 0;
    for (auto _ : state) {
        placeMetaballs(field, t);
        field.evaluate();
        field.polygonize(0.15f);
        field.polygonize(0.15f);
        t = t + 1.0f / 60.0f;
        if (t >= 29.0f) t = 0;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["triangles/pass"] =
        benchmark::Counter(static_cast<double>(vertices) / 6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MetaballFrame)->Unit(benchmark::kMillisecond);

void BM_Evaluate(benchmark::State& state) {
    MetaballField field(22, 2.0f, 5);
    placeMetaballs(field, 3.0f);
    for (auto _ : state) field.evaluate();
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kMillisecond);

void BM_PolygonizeOnce(benchmark::State& state) {
    MetaballField field(22, 2.0f, 5);
    placeMetaballs(field, 3.0f);
    field.evaluate();
    for (auto _ : state) field.polygonize(0.15f);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_PolygonizeOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
