// Command-line parsing for the capture tool: every value is checked before anything runs.
#include "tools/capture/options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns the command line into a CaptureOptions or an error message, and holds the help text.
// parseOptions walks the arguments once, passes values to parsers that accept a text whole or not
// at all, and compares options with each other only after the last argument. Results are stored as
// they are read, so after a failure the options may be partly filled. The limits in the help text
// are repeated in the checks and their messages, and have to change together.
const char* const captureUsage =
    "Usage: zarnex-capture [options]\n"
    "Renders the show offscreen, frame-exact, with its music.\n"
    "\n"
    "  --out DIR        output folder (default: out), created when missing\n"
    "  --fps N          frames per second of show time, 1 to 240 (default: 60)\n"
    "  --size WxH       frame size in pixels, even, 64 to 8192 each (default: 1024x768);\n"
    "                   the picture keeps 4:3 with black bars beside it\n"
    "  --start S        first second of show time to capture (default: 0)\n"
    "  --end S          capture up to this second, exclusive (default: 136)\n"
    "  --still T[,T..]  write a PNG still of the frame at each show time T\n"
    "  --sheet          write contact-sheet.png: 4 x 4 stills across the range\n"
    "  --no-video       no MP4 (stills, sheet and the WAV only)\n"
    "  --jobs N         worker processes, 1 to 256 (default: one per processor);\n"
    "                   the output is the same for any number\n"
    "  --profile        print where the time went, part by part\n"
    "  --help           this text\n"
    "\n"
    "Writes DIR/zarnex.mp4 (H.264 + AAC, needs ffmpeg), DIR/zarnex.wav,\n"
    "DIR/still-SSS.SSs.png and DIR/contact-sheet.png.\n";

namespace {
// Accepts what strtod reads, provided nothing is left over: "29.5" passes, "60fps" does not. The
// value may be overwritten even when the result is false.
bool parseNumber(const char* text, double& value) {
    if (!*text) return false;
    char* endPtr = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    value = std::strtod(text, &endPtr);
    // strtod also reads "inf" and "nan" without an error. A NaN would slip through range checks
    // such as number < 0 || number > 136, since both comparisons are false.
    return errno == 0 && *endPtr == '\0' && std::isfinite(value);
}

// The range is checked before the cast, so the conversion to int cannot overflow. An odd number
// such as 65 is stored and then refused.
bool parseEven(const std::string& text, int& value) {
    double v;
    if (!parseNumber(text.c_str(), v) || v != std::floor(v) || v < 64 || v > 8192) return false;
    value = static_cast<int>(v);
    return value % 2 == 0;
}

// "WxH"; H.264 wants even sides.
bool parseSize(const char* text, int& width, int& height) {
    // Splits at the first x: "640x480x2" leaves "480x2" as the height, which parseNumber refuses.
    const char* x = std::strchr(text, 'x');
    return x && parseEven(std::string(text, x), width) && parseEven(x + 1, height);
}

// Appends to the list, so a repeated --still adds times while other repeated options keep the last
// value.
bool parseList(const char* text, std::vector<double>& values) {
    std::string item;
    for (const char* p = text;; ++p) {
        // The terminating zero closes an item just as a comma does, so the last time needs no
        // special case. In "1,,2" or "1," one item is empty, and parseNumber refuses it.
        if (*p == ',' || *p == '\0') {
            double v;
            if (!parseNumber(item.c_str(), v)) return false;
            values.push_back(v);
            item.clear();
            if (*p == '\0') return true;
        } else {
            item += *p;
        }
    }
}
}  // namespace

bool parseOptions(int argc, char** argv, CaptureOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--out" || arg == "--fps" || arg == "--start" || arg == "--end" ||
                                arg == "--still" || arg == "--size" || arg == "--jobs";
        if (takesValue && i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        // Stepping past the value keeps the loop from reading it as an option. The pointer stays
        // null for flags and unknown options, whose branches do not use it.
        const char* value = takesValue ? argv[++i] : nullptr;
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a later bad argument still ends in an error instead
            // of the help.
            options.help = true;
        } else if (arg == "--no-video") {
            options.video = false;
        } else if (arg == "--sheet") {
            options.sheet = true;
        } else if (arg == "--profile") {
            options.profile = true;
        } else if (arg == "--jobs") {
            if (!parseNumber(value, number) || number != std::floor(number) || number < 1 || number > 256) {
                error = std::string("--jobs must be a whole number from 1 to 256, not '") + value + "'";
                return false;
            }
            options.jobs = static_cast<int>(number);
        } else if (arg == "--out") {
            if (!*value) {
                error = "--out needs a folder";
                return false;
            }
            options.outDir = value;
        } else if (arg == "--fps") {
            if (!parseNumber(value, number) || number != std::floor(number) || number < 1 || number > 240) {
                error = std::string("--fps must be a whole number from 1 to 240, not '") + value + "'";
                return false;
            }
            options.fps = static_cast<int>(number);
        } else if (arg == "--size") {
            if (!parseSize(value, options.width, options.height)) {
                error = std::string("--size must be WxH, even numbers from 64 to 8192, not '") + value + "'";
                return false;
            }
        } else if (arg == "--start" || arg == "--end") {
            if (!parseNumber(value, number) || number < 0 || number > 136) {
                error = arg + " must be a time from 0 to 136 seconds, not '" + value + "'";
                return false;
            }
            (arg == "--start" ? options.start : options.end) = number;
        } else if (arg == "--still") {
            if (!parseList(value, options.stills)) {
                error = std::string("--still needs times in seconds separated by commas, not '") + value + "'";
                return false;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Waits until all arguments are read because --start and --end may come in either order. Equal
    // times are refused too, as the end is exclusive and the range would be empty.
    if (options.end <= options.start) {
        error = "--end must lie after --start";
        return false;
    }
    for (double t : options.stills) {
        // For a range from 10 to 20, a still at 10 is accepted and one at 20 is refused.
        if (t < options.start || t >= options.end) {
            char text[160];
            std::snprintf(text, sizeof text, "still at %g s lies outside the captured range %g to %g s", t,
                          options.start, options.end);
            error = text;
            return false;
        }
    }
    return true;
}
