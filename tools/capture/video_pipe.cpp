// Runs ffmpeg as a child process (no shell, so any path works) and streams frames to it.
#include "tools/capture/video_pipe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

extern char** environ;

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

VideoPipe::VideoPipe(const std::string& ffmpeg, int width, int height, int fps, const std::string& wavPath,
                     const std::string& mp4Path) {
    // A dying ffmpeg must show up as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (pipe(fds) != 0) throw "cannot create a pipe to ffmpeg";
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    std::vector<std::string> args = {
        ffmpeg, "-hide_banner", "-loglevel", "error", "-nostats", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt",
        "bgra", "-s", size, "-framerate", rate, "-i", "pipe:0", "-i", wavPath, "-map", "0:v", "-map", "1:a", "-vf",
        "vflip", "-c:v", "libx264", "-preset", "superfast",
        // The lattice's fine detail dominates encoding; this keeps the
        // macroblock tree (the file grows by a fifth, not a half) and
        // drops the costly intra partition search.
        "-x264-params", "mbtree=1:rc-lookahead=10:partitions=none", "-crf", "18", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-b:a", "192k", "-movflags", "+faststart", mp4Path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        throw "cannot start ffmpeg";
    }
    fd_ = fds[1];
    // A frame is 3 MB: a larger pipe lets it through in a few writes instead of fifty.
    fcntl(fd_, F_SETPIPE_SZ, 1 << 20);
    pid_ = pid;
}

VideoPipe::~VideoPipe() { finish(); }

bool VideoPipe::write(const std::vector<uint8_t>& bgraBottomUp) {
    if (fd_ < 0) return false;
    const uint8_t* p = bgraBottomUp.data();
    size_t left = bgraBottomUp.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool VideoPipe::finish() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ < 0) return false;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
