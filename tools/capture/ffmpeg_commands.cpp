// The encoder settings of the capture's MP4.
#include "tools/capture/ffmpeg_commands.h"

namespace {
const std::vector<std::string> quiet = {"-hide_banner", "-loglevel", "error", "-nostats", "-nostdin", "-y"};

std::vector<std::string> command(const std::string& ffmpeg, std::initializer_list<std::string> args) {
    std::vector<std::string> all = {ffmpeg};
    all.insert(all.end(), quiet.begin(), quiet.end());
    all.insert(all.end(), args);
    return all;
}
}  // namespace

std::vector<std::string> segmentEncoder(const std::string& ffmpeg, int width, int height, int fps,
                                        const std::string& segmentPath) {
    return command(
        ffmpeg, {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", std::to_string(width) + "x" + std::to_string(height),
                 "-framerate", std::to_string(fps), "-i", "pipe:0",
                 // One encoder thread: x264's output depends on its thread count, and the
                 // workers keep the processors busy.
                 "-c:v", "libx264", "-threads", "1", "-preset", "superfast",
                 // The lattice's fine detail dominates encoding: this keeps the macroblock tree
                 // and drops the costly intra partition search. CAVLC instead of CABAC: the same
                 // pictures (the entropy coding is lossless) for a quarter less encoding time
                 // and an eighth more bytes.
                 "-x264-params", "mbtree=1:rc-lookahead=10:partitions=none:cabac=0", "-crf", "18",
                 // What the conversion made, so that players convert it back the same way.
                 "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc", "smpte170m", "-color_range",
                 "tv", "-f", "mp4", segmentPath});
}

std::vector<std::string> musicEncoder(const std::string& ffmpeg, const std::string& wavPath,
                                      const std::string& musicPath) {
    return command(ffmpeg, {"-i", wavPath, "-c:a", "aac", "-b:a", "192k", "-f", "mp4", musicPath});
}

std::vector<std::string> joiner(const std::string& ffmpeg, const std::string& listPath, const std::string& musicPath,
                                const std::string& mp4Path) {
    return command(ffmpeg, {"-f", "concat", "-safe", "0", "-i", listPath, "-i", musicPath, "-map", "0:v", "-map", "1:a",
                            "-c", "copy", "-movflags", "+faststart", "-f", "mp4", mp4Path});
}
