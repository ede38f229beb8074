#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pixels as a PNG. GL reads rows bottom up: pass `bottom_up` for those.
bool Write_Png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottom_up,
               std::string* error = nullptr);

}  // namespace engine
