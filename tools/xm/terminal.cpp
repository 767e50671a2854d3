// Terminal handling for the player's live line (POSIX termios).
#include "tools/xm/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace {
// File scope because a signal handler receives only the signal number. The constructor fills it
// before installing onSignal, so the handler finds real settings to put back.
termios saved{};
volatile sig_atomic_t holding = 0;
constexpr char showCursor[] = "\x1b[?25h\n";
constexpr char hideCursor[] = "\x1b[?25l";

// Only async-signal-safe calls: it also runs from the signal handler.
void restore() {
    if (!holding) return;
    // Cleared first, so the destructor or a further signal finds nothing left to undo.
    holding = 0;
    // TCSAFLUSH also discards input not yet read, so leftover key presses do not reach the shell.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, showCursor, sizeof showCursor - 1);
}

void onSignal(int signal) {
    restore();
    // With the default action back in place, raising the signal again ends the process with that
    // signal as its cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

constexpr int caughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}  // namespace

Terminal::Terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    for (int s : caughtSignals) std::signal(s, onSignal);
    termios raw = saved;
    // No echo, no line editing, and Ctrl-C / Ctrl-Z as plain bytes: the player ends itself cleanly.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    // With both at zero, read returns 0 at once when nothing is typed, which ends the loop in
    // keys().
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Set before the switch to raw, so a signal arriving in between still restores the terminal.
    holding = 1;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        holding = 0;
        return;
    }
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, hideCursor, sizeof hideCursor - 1);
    live_ = true;
}

Terminal::~Terminal() {
    restore();
    if (live_)
        for (int s : caughtSignals) std::signal(s, SIG_DFL);
}

std::vector<Key> parseKeys(const std::string& bytes) {
    std::vector<Key> keys;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1b' && i + 2 < bytes.size() && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
            // Cursor keys: ESC [ C / ESC O C; any other sequence is skipped to its final byte.
            size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
            if (end < bytes.size() && bytes[end] == 'C') keys.push_back(Key::right);
            if (end < bytes.size() && bytes[end] == 'D') keys.push_back(Key::left);
            // Stops on the final byte and the loop's increment steps past it: for ESC [ 1 ; 5 C,
            // end goes from 2 to 5 and gives one right key.
            i = end;
        } else if (c == '\x1b' || c == 'q' || c == 'Q') {
            keys.push_back(Key::quit);
        } else if (c == '\x03') {
            keys.push_back(Key::interrupt);
        } else if (c == ' ') {
            keys.push_back(Key::space);
        }
    }
    return keys;
}

std::vector<Key> Terminal::keys() {
    if (!live_) return {};
    std::string bytes;
    char buffer[64];
    ssize_t n;
    while ((n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    return parseKeys(bytes);
}

void Terminal::showLine(const std::string& text) {
    if (!live_) return;
    winsize size{};
    size_t width = 80;
    // The last column stays free, 79 of 80, so the cursor does not wrap and the carriage return
    // finds the same line.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) width = size.ws_col - 1;
    std::string line = "\r";
    line.append(text, 0, std::min(width, text.size()));
    // Erases what a longer previous line left behind.
    line += "\x1b[K";
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, line.data(), line.size());
}
