// Minimal PNG writer (8-bit RGB or RGBA, stored deflate blocks): stills and test pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// pixels: top row first, channels bytes per pixel (3 or 4). Returns false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels);
