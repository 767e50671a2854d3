// The terminal under a live display: keys read one at a time without echo or line editing,
// the cursor hidden, and the terminal's settings put back on every way out, including a
// signal (Ctrl-C arrives as a key while the terminal is held).
#pragma once

#include <string>
#include <vector>

enum class Key { space, left, right, quit, interrupt };

class Terminal {
public:
    // Holds the terminal when standard input and output both are one; otherwise does nothing.
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool live() const { return live_; }
    // The keys typed since the last call, without waiting.
    std::vector<Key> keys();
    // Replaces the current line with text, cut to the terminal's width.
    void showLine(const std::string& text);

private:
    bool live_ = false;
};

// Splits bytes read from the terminal into keys; other bytes are dropped.
std::vector<Key> parseKeys(const std::string& bytes);
