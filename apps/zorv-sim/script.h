#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A scenario script: one JSON object a line; blank lines and lines starting with '#' or '//' are skipped.
struct Script_Command {
    int line = 0;
    nlohmann::json json;
};

// Parses the whole script; on the first bad line returns nothing and sets `error` ("line 3: ...").
std::optional<std::vector<Script_Command>> Parse_Script(const std::string& text, std::string& error);
