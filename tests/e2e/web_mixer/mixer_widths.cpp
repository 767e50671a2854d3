// Every width of the mixer's loops that this build has gives the frame-by-frame sums, for each
// interpolation (the unit test's runs, tests/support/mixer_runs.h). Prints one line per width and
// interpolation; the exit code is the number of differences.
#include "music/mixer.h"
#include "tests/support/mixer_runs.h"

#include <cstdio>

int main() {
    zx::Mixer mixer{};
    int differences = 0, widths = 0;
    for (int width : {4, 8, 16}) {
        if (zx::useMixingWidth(mixer, width) != width) continue;
        ++widths;
        for (const mixerRuns::Interpolation& how : mixerRuns::interpolations) {
            const bool same = mixerRuns::mixRuns(how, 1) == mixerRuns::mixRuns(how, width);
            std::printf("%s at width %d: %s\n", how.name, width, same ? "same" : "DIFFERENT");
            differences += same ? 0 : 1;
        }
    }
    if (widths == 0) {
        std::printf("no vector width in this build\n");
        return 1;
    }
    return differences;
}
