#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pixels as a PNG. GL reads rows bottom up: pass `bottom_up` for those.
bool Write_Png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottom_up,
               std::string* error = nullptr);
// Writes RGBA rows (from the top) as the game's pictures are read (Decode_Png): an indexed PNG of at most
// `colours` colours, each with its opacity (transparent pixels share one), stored without compression, rows
// unfiltered. The colours are the picture's own, found by median cut and a few rounds of k-means.
bool Write_Indexed_Png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, int colours,
                       std::string* error = nullptr);

}  // namespace engine
