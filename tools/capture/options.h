// The capture tool's command line.
#pragma once

#include <string>
#include <vector>

struct CaptureOptions {
    std::string outDir = "out";
    int fps = 60;
    int width = 1024;  // the drawable; a shape other than 4:3 gets black bars
    int height = 768;
    double start = 0.0;
    double end = 136.0;
    std::vector<double> stills;  // show times in seconds
    bool video = true;
    bool sheet = false;
    int jobs = 0;  // worker processes; 0: one per processor
    bool profile = false;
    bool help = false;
};

// Parses argv; on a bad option returns false with a one-line reason in error.
bool parseOptions(int argc, char** argv, CaptureOptions& options, std::string& error);

extern const char* const captureUsage;
