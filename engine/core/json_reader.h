#pragma once
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Reads JSON as our content writes it (ASCII, the short escapes, numbers of up to 18 digits) into the
// same values nlohmann's parser makes, several times faster: scenes and prefabs are most of a level's
// load. Anything else (\u escapes, other bytes, longer numbers, nesting past 256) and every malformed
// text gives nullopt, and is left to nlohmann's parser, so that odd texts and error messages stay its own.
std::optional<nlohmann::json> Read_Plain_Json(std::string_view text);

}  // namespace engine
