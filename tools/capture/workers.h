// Worker processes and the memory they share with the capture. Each worker is forked before the
// capture starts a thread and renders with its own offscreen context; the capture watches them
// and ends the others as soon as one fails.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Anonymous memory shared with the workers forked after it was made.
class SharedMemory {
public:
    explicit SharedMemory(size_t bytes);  // zero-filled; throws a message text when refused
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    void* data() const { return data_; }

private:
    void* data_;
    size_t bytes_;
};

class Workers {
public:
    // Forks count workers; worker i runs body(i) and exits with what it returns. Throws a message
    // text when the first cannot be forked.
    Workers(int count, const std::function<int(int)>& body);
    // Kills and reaps the workers still running.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Reaps the workers that have ended, waiting up to milliseconds for one; false as soon as one
    // failed (then failure() tells how, and the others are killed).
    bool poll(int milliseconds);
    bool done() const { return running_ == 0; }
    const std::string& failure() const { return failure_; }

private:
    void stop();
    std::vector<int> pids_;
    int running_ = 0;
    std::string failure_;
};
