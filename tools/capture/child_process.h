// Programs the capture runs (ffmpeg): started without a shell, so that any path works, and killed
// with the process that started them, so that none outlives a worker that died.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Path of the program found on PATH, empty when there is none.
std::string findProgram(const std::string& name);

class ChildProcess {
public:
    // Runs args[0] with args; with input, its standard input is a pipe that write() fills.
    // Throws a message text (const char*) when it cannot be started.
    ChildProcess(const std::vector<std::string>& args, bool input);
    // Kills a child that was not finished.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False once the child has stopped reading.
    bool write(const void* data, size_t size);
    // Closes its input and waits for it; true when it exited with success.
    bool finish();
    // The CPU time it used, known once it finished.
    double cpuSeconds() const { return cpuSeconds_; }

private:
    int input_ = -1;
    int pid_ = -1;
    double cpuSeconds_ = 0;
};
