// PNG writing for the content tools' review pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a w x h picture of 8-bit red, green, blue triples (row by row,
// w * h * 3 bytes) as a PNG file; false when the file cannot be written.
bool WritePngRgb(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb);
