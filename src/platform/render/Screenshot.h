#pragma once

#include <string>
#include <vector>

namespace dy {

// Reads `width` x `height` pixels of the bound framebuffer (from its bottom-left corner) and writes
// them as a PNG, top row first. False, with a log line, when the file cannot be written.
bool WriteFramebufferPng(const std::string& path, int width, int height);

// The same pixels as RGBA bytes, bottom row first (GL order); for tests and icon capture.
std::vector<unsigned char> ReadFramebufferRgba(int width, int height);

}  // namespace dy
