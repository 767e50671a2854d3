// The terminal progress bar: done / total, frames per second and the time left, on stderr.
#pragma once

#include <chrono>
#include <cstdint>

class Progress {
public:
    explicit Progress(int64_t total);
    void update(int64_t done);
    void finish();
    double seconds() const;

private:
    int64_t total_;
    bool tty_;
    int lastTenth_ = -1;
    int64_t lastDone_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};
