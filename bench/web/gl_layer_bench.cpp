// Browser benchmark of the GL layer: the CPU time of one cube lattice frame (the scene's calls
// into the layer and the batch handed to WebGL), frame after frame on the page's frame callback.
// Prints its figures to the console; never pass/fail.
#include "app/view.h"
#include "platform/web/gl.h"
#include "scenes/scenes.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int warmUp = 30;
constexpr int measured = 300;
std::vector<double> layerTimes;
int frame = 0;
double firstMeasured = 0;

// Runs once, after the last measured frame. Sorting puts the percentiles at fixed places: of 300
// times, index 150 is the median and index 285 the 95th percentile.
void report() {
    std::sort(layerTimes.begin(), layerTimes.end());
    double sum = 0;
    for (double t : layerTimes) sum += t;
    const DrawStats stats = glLayerTakeStats();
    // Wall time includes the waits between callbacks; the layer times hold only the work inside
    // runFrame.
    const double wall = (emscripten_get_now() - firstMeasured) / measured;
    std::printf("lattice frame, layer CPU time: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms\n",
                sum / measured, layerTimes[measured / 2], layerTimes[measured * 95 / 100]);
    std::printf("draw calls per frame %.1f, vertices per frame %.0f, frame interval %.1f ms (%.1f fps)\n",
                static_cast<double>(stats.drawCalls) / measured, static_cast<double>(stats.vertices) / measured, wall,
                1000.0 / wall);
    std::printf("bench done\n");
}

void runFrame() {
    if (frame == warmUp) {
        // The result is dropped on purpose: taking the counts here keeps the warm-up's draws out
        // of the totals that report() divides by measured.
        glLayerTakeStats();
        firstMeasured = emscripten_get_now();
    }
    const double start = emscripten_get_now();
    // Scene time comes from the frame number, not the clock, so each run asks for the same frames:
    // the first measured one, 30, is at 0.5 s.
    drawLatticeScene(SceneInputs{nullptr, nullptr, 0.0f}, static_cast<float>(frame) / 60.0f);
    glLayerFinishFrame();
    if (frame >= warmUp) layerTimes.push_back(emscripten_get_now() - start);
    if (++frame == warmUp + measured) {
        emscripten_cancel_main_loop();
        report();
    }
}
}  // namespace

int main() {
    emscripten_set_canvas_element_size("#canvas", 1024, 768);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    // The checks stop at the first failure, so glLayerStart is reached only with a current context
    // that has 32-bit indices.
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS ||
        !emscripten_webgl_enable_extension(context, "OES_element_index_uint") || !glLayerStart()) {
        std::printf("bench failed: no WebGL\n");
        return 0;
    }
    resizeView(1024, 768);
    layerTimes.reserve(measured);
    // Rate 0 follows requestAnimationFrame, and EM_FALSE lets main return while the callbacks go
    // on.
    emscripten_set_main_loop(runFrame, 0, EM_FALSE);
    return 0;
}
