// Children through fork and exec: the child asks to be killed when its parent dies before exec.
#include "tools/capture/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string dirs = path;
    size_t begin = 0;
    while (begin <= dirs.size()) {
        size_t end = dirs.find(':', begin);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return {};
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, bool input) {
    // A child that stops reading must show up as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2] = {-1, -1};
    if (input && pipe2(fds, O_CLOEXEC) != 0) throw "cannot create a pipe";
    // Everything the child needs is made before the fork: a process with threads (the renderer's)
    // may only make system calls between fork and exec.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (input && dup2(fds[0], STDIN_FILENO) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (input) close(fds[0]);
    if (pid < 0) {
        if (input) close(fds[1]);
        throw "cannot start a process";
    }
    pid_ = pid;
    if (input) {
        input_ = fds[1];
        // A frame is megabytes: a larger pipe takes it in a few writes instead of hundreds.
        fcntl(input_, F_SETPIPE_SZ, 1 << 20);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    finish();
}

bool ChildProcess::write(const void* data, size_t size) {
    if (input_ < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(input_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ChildProcess::finish() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ < 0) return false;
    int status = 0;
    struct rusage usage {};
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    cpuSeconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
