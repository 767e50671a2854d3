// fork, wait4 and kill for the worker processes.
#include "tools/capture/workers.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

SharedMemory::SharedMemory(size_t bytes) : bytes_(bytes) {
    data_ = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (data_ == MAP_FAILED) throw "cannot map memory for the workers";
}

SharedMemory::~SharedMemory() { munmap(data_, bytes_); }

Workers::Workers(int count, const std::function<int(int)>& body) {
    // What is buffered would otherwise be written once more by every worker.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // A worker dies with the capture: nothing renders on for a capture that was killed.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            const int status = body(i);
            std::fflush(nullptr);
            // Straight out: the capture's own exit handlers are not the worker's to run.
            _exit(status);
        }
        if (pid < 0) {
            if (i == 0) throw "cannot start a worker process";
            break;
        }
        pids_.push_back(pid);
        ++running_;
    }
}

Workers::~Workers() { stop(); }

void Workers::stop() {
    for (int& pid : pids_) {
        if (pid <= 0) continue;
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }
    running_ = 0;
}

bool Workers::poll(int milliseconds) {
    for (int waited = 0;; waited += 10) {
        bool reaped = false;
        for (size_t i = 0; i < pids_.size(); ++i) {
            int status = 0;
            if (pids_[i] <= 0 || waitpid(pids_[i], &status, WNOHANG) != pids_[i]) continue;
            reaped = true;
            pids_[i] = -1;
            --running_;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
            failure_ = "worker " + std::to_string(i + 1) +
                       (WIFSIGNALED(status) ? " was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                                                  strsignal(WTERMSIG(status)) + ")"
                                            : " failed");
            stop();
            return false;
        }
        if (reaped || running_ == 0 || waited >= milliseconds) return true;
        ::poll(nullptr, 0, 10);
    }
}
