// The ffmpeg command lines of a capture: each segment's video encoder, the music's encoder, and
// the join of the segments and the music into one MP4.
#pragma once

#include <string>
#include <vector>

// Encodes raw frames from standard input (frame_convert.h) into one segment of H.264 video: the
// same frames always give the same bytes, and segments join at their first frame, a key frame.
std::vector<std::string> segmentEncoder(const std::string& ffmpeg, int width, int height, int fps,
                                        const std::string& segmentPath);
// The WAV as AAC.
std::vector<std::string> musicEncoder(const std::string& ffmpeg, const std::string& wavPath,
                                      const std::string& musicPath);
// The segments listed in listPath (the concat format) one after the other, with the music, into an
// MP4 that starts playing before it has loaded.
std::vector<std::string> joiner(const std::string& ffmpeg, const std::string& listPath, const std::string& musicPath,
                                const std::string& mp4Path);
