#include "apps/zorv-sim/script.h"

#include <sstream>

namespace {
const char* Known_Commands[] = {"wait", "frames", "press", "release", "drag", "hold", "tap", "key", "ad",
                                "remote", "until", "snapshot", "screenshot", "quit", "autoplay", "restart"};
}

std::optional<std::vector<Script_Command>> Parse_Script(const std::string& text, std::string& error) {
    std::vector<Script_Command> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos) continue;
        if (line[start] == '#' || line.compare(start, 2, "//") == 0) continue;
        nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            error = "line " + std::to_string(number) + ": not a JSON object";
            return std::nullopt;
        }
        bool known = false;
        for (const char* name : Known_Commands)
            if (json.contains(name)) known = true;
        if (!known) {
            // The line itself, cut short: a script line may be huge or deeply nested.
            error = "line " + std::to_string(number) + ": no known command in " + line.substr(start, 80);
            return std::nullopt;
        }
        commands.push_back({number, std::move(json)});
    }
    return commands;
}
