// Redraws one line in place on a terminal; in a log it writes a line per tenth instead.
#include "tools/capture/progress.h"

#include <unistd.h>

#include <cstdio>

// Turns a running count into a progress line on stderr, with rate and time left measured from
// construction. A total below 1 becomes 1, so the divisions in update() are defined.
Progress::Progress(int64_t total)
    : total_(total > 0 ? total : 1),
      tty_(isatty(STDERR_FILENO) != 0),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

double Progress::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Progress::update(int64_t done) {
    const auto now = std::chrono::steady_clock::now();
    const int tenth = static_cast<int>(done * 10 / total_);
    const bool last = done >= total_;
    // The workers report in batches: a count already shown is not shown again.
    if (done == lastDone_) return;
    // A terminal is redrawn at most every 250 ms, a log only when the tenth changes; the final
    // count passes both limits. As lastTenth_ starts at -1, a log gets its first line even at
    // count 0.
    if (tty_ ? (now - lastDraw_ < std::chrono::milliseconds(250) && !last) : (tenth == lastTenth_ && !last)) return;
    lastDraw_ = now;
    lastDone_ = done;
    lastTenth_ = tenth;
    const double elapsed = seconds();
    const double rate = elapsed > 0 ? done / elapsed : 0;
    // 300 of 1200 frames after 10 s is 30 fps, so 900 / 30 leaves 30 s, shown as 0:30.
    const int left = rate > 0 ? static_cast<int>((total_ - done) / rate + 0.5) : 0;
    constexpr int width = 40;
    char bar[width + 1];
    const int filled = static_cast<int>(done * width / total_);
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '-';
    bar[width] = '\0';
    std::fprintf(stderr, "%s[%s] %3d%%  frame %lld/%lld  %.1f fps  %d:%02d left%s", tty_ ? "\r" : "", bar,
                 static_cast<int>(done * 100 / total_), static_cast<long long>(done), static_cast<long long>(total_),
                 rate, left / 60, left % 60, tty_ ? "" : "\n");
    std::fflush(stderr);
}

void Progress::finish() {
    update(total_);
    if (tty_) std::fputc('\n', stderr);
}
