#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Runner;

// What a script's values are checked against before anything runs.
struct Script_Limits {
    double Fps = 60;
    long long Max_Frames = 1000000;  // the most frames one command may run (wait, hold, until, autoplay)
};

// One command: its name (the line's one command key), the check of the line's fields, what it does, and
// the other fields a line of it may carry (any other is refused: a misspelt one would be ignored).
struct Script_Command_Kind {
    const char* Name;
    // False and `error` ("FIELD: what is wrong") when the line cannot run.
    bool (*Check)(const nlohmann::json& line, const Script_Limits& limits, std::string& error);
    bool (Runner::*Run)(const nlohmann::json& line, std::string& error);
    std::vector<std::string> Fields = {};
};

// A scenario script: one JSON object a line; blank lines and lines starting with '#' or '//' are skipped.
struct Script_Command {
    int line = 0;
    const Script_Command_Kind* kind = nullptr;
    nlohmann::json json;
};

// Parses and checks the whole script against the commands; on the first bad line returns nothing and
// sets `error` ("line 3: wait: expected a number", "line 4: timout: unknown").
std::optional<std::vector<Script_Command>> Parse_Script(const std::string& text,
                                                        const std::vector<Script_Command_Kind>& kinds,
                                                        const Script_Limits& limits, std::string& error);
